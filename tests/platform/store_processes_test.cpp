// Several vesk processes on one settings file: parallel writers lose nothing,
// a writer killed at any point leaves the old file or the new one, whole, and
// the next writer neither waits long nor leaves anything behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "process.h"
#include "settings/persistence.h"
#include "store/ini_document.h"
#include "temp_directory.h"

namespace vesk {
namespace {

// A bound that only stops a test that would hang; the writers take far less.
constexpr std::chrono::seconds kHangGuard{30};

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    entries.push_back(entry.path().filename().string());
  }
  return entries;
}

// Runs every command at once and expects each to succeed.
void RunAllAtOnce(const std::filesystem::path& file,
                  const std::vector<std::vector<std::string>>& commands) {
  std::vector<pid_t> writers;
  for (const std::vector<std::string>& command : commands) {
    std::vector<std::string> args = {"settings", "--settings", file.string()};
    args.insert(args.end(), command.begin(), command.end());
    writers.push_back(Spawn(VESK_COMMAND, args));
    ASSERT_GT(writers.back(), 0);
  }
  for (const pid_t writer : writers) EXPECT_EQ(WaitFor(writer, kHangGuard), 0);
}

TEST(StoreProcessesTest, ThirtyParallelWritersOfProfilesAndOfKeysLoseNothing) {
  constexpr int kRounds = 3;
  constexpr int kWriters = 30;
  const std::string kept = "; written by hand\n[Default]\nMyOwnKey=kept\n";
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDirectory folder;
    const auto file = folder.path() / "settings.ini";
    WriteWholeFile(file, kept);

    std::vector<std::vector<std::string>> commands;
    for (int i = 0; i < kWriters; ++i) {
      commands.push_back({"--profile", "Profile " + std::to_string(i), "--set",
                          "LogToFilename=file" + std::to_string(i)});
    }
    RunAllAtOnce(file, commands);
    commands.clear();
    for (const SettingKey& key : SettingKeys()) {
      const std::string value = key.kind == SettingKind::Switch ? "1" : std::string(key.name);
      commands.push_back({"--profile", "Mage", "--set", std::string(key.name) + "=" + value});
    }
    RunAllAtOnce(file, commands);

    const std::string bytes = ReadWholeFile(file);
    EXPECT_TRUE(bytes.starts_with(kept)) << bytes;
    const IniDocument document = IniDocument::Parse(bytes);
    EXPECT_TRUE(document.problems().empty());
    for (int i = 0; i < kWriters; ++i) {
      EXPECT_EQ(document.Find("Profile " + std::to_string(i), "LogToFilename"),
                "file" + std::to_string(i));
    }
    for (const SettingKey& key : SettingKeys()) {
      EXPECT_EQ(document.Find("Mage", std::string(key.name)),
                key.kind == SettingKind::Switch ? "1" : std::string(key.name));
    }
    EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"settings.ini"});
  }
}

TEST(StoreProcessesTest, AKilledWriterLeavesTheOldOrTheNewFileWholeAndNothingThatStays) {
  constexpr int kRounds = 12;
  constexpr int kWriters = 6;
  std::mt19937 random(20261224);
  std::vector<std::string> every_key = {"--set"};
  for (const SettingKey& key : SettingKeys()) {
    every_key.push_back(std::string(key.name) + "=" +
                        (key.kind == SettingKind::Switch ? "1" : "new"));
  }
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDirectory folder;
    const auto file = folder.path() / "settings.ini";
    WriteWholeFile(file, "; mine\n[Default]\nTellGag=0\nLogToFilename=old\n");

    // Each writer rewrites the file once for each of its 27 keys; the kill
    // falls somewhere among those writes.
    std::vector<pid_t> writers;
    for (int i = 0; i < kWriters; ++i) {
      std::vector<std::string> args = {"settings", "--settings", file.string(), "--profile",
                                       i % 2 == 0 ? "Default" : "Mage " + std::to_string(i)};
      args.insert(args.end(), every_key.begin(), every_key.end());
      writers.push_back(Spawn(VESK_COMMAND, args));
    }
    // From before the first write to after the last.
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 150));
    for (const pid_t writer : writers) kill(writer, SIGKILL);
    for (const pid_t writer : writers) WaitFor(writer, kHangGuard);

    const IniDocument left = IniDocument::Parse(ReadWholeFile(file));
    EXPECT_TRUE(left.problems().empty());
    EXPECT_TRUE(ReadWholeFile(file).starts_with("; mine\n[Default]\n"));
    for (const std::string& value : {*left.Find("Default", "TellGag")}) {
      EXPECT_TRUE(value == "0" || value == "1") << value;
    }
    const auto name = left.Find("Default", "LogToFilename");
    EXPECT_TRUE(name == "old" || name == "new") << name.value_or("<none>");

    // The next writer (of a value no writer wrote, so that it does write)
    // gets the lock at once, as the killed ones hold none, and removes what
    // they left.
    const pid_t next = Spawn(
        VESK_COMMAND, {"settings", "--settings", file.string(), "--set", "LogToFilename=next"});
    EXPECT_EQ(WaitFor(next, kHangGuard), 0);
    EXPECT_EQ(IniDocument::Parse(ReadWholeFile(file)).Find("Default", "LogToFilename"), "next");
    EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"settings.ini"});
  }
}

}  // namespace
}  // namespace vesk
