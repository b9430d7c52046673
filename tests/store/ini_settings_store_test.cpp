// The INI-file settings store: names and texts that come back unchanged, the
// file's layout, sharing the file, atomic writes, and files that cannot be
// read, parsed or written.
#include "store/ini_settings_store.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <process.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/temp_directory.h"
#include "plugin/platform_error.h"
#include "plugin/profile_settings.h"
#include "settings/persistence.h"
#include "system/file_identity.h"

namespace vesk {
namespace {

const std::string kApp = "Korvath Communication Parser";

// Gives each test a file path in its own directory and stores that report into one list. Opening a
// second store on the same path is how the tests tell what reached the disk from what the first
// store merely remembers. Warnings of all stores opened through Open add up in warnings_, so the
// expected counts cover all of them.
class IniSettingsStoreTest : public testing::Test {
 protected:
  std::filesystem::path File() const { return directory_.path() / "settings.ini"; }

  // A store on `file` that collects its warnings.
  std::unique_ptr<IniSettingsStore> Open(const std::filesystem::path& file) {
    // The callback holds a pointer to the fixture, so a store must not outlive it; the tests keep
    // their stores in local variables, which end first.
    return std::make_unique<IniSettingsStore>(
        file, [this](const std::string& warning) { warnings_.push_back(warning); }, kApp);
  }
  std::unique_ptr<IniSettingsStore> Open() { return Open(File()); }

  TempDirectory directory_;
  std::vector<std::string> warnings_;
};

// A missing file is an ordinary start: reads give the caller's default, and neither opening nor
// reading creates the file.
TEST_F(IniSettingsStoreTest, MissingFileHasNoKeysAndNoWarning) {
  auto store = Open();
  EXPECT_EQ(store->Read(kApp, "Default", "TellGag", "dflt"), "dflt");
  EXPECT_TRUE(store->writable());
  EXPECT_TRUE(warnings_.empty());
  EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(IniSettingsStoreTest, WriteCreatesTheFileAndItsFoldersWithOneSectionPerProfile) {
  const auto file = directory_.path() / "Korvath Communication Parser" / "settings.ini";
  {
    auto store = Open(file);
    store->Write(kApp, "Default", "TellGag", "1");
    store->Write(kApp, "My Char", "LogToDirectory", "C:\\logs\\");
  }
  const std::string content = ReadWholeFile(file);
  EXPECT_NE(content.find("[Default]\nTellGag=1\n"), std::string::npos) << content;
  // The profile name becomes the section, and the application name appears nowhere in the text.
  // The backslash that ends the value stands directly before the line end and does not join the
  // lines.
  EXPECT_EQ(content, "[Default]\nTellGag=1\n\n[My Char]\nLogToDirectory=C:\\logs\\\n");
}

TEST_F(IniSettingsStoreTest, PresentKeyWithEmptyValueIsPresent) {
  WriteWholeFile(File(), "[Default]\nLogToDirectory=\n");
  auto store = Open();
  // An empty value counts as an answer, so the default must not take its place.
  EXPECT_EQ(store->Read(kApp, "Default", "LogToDirectory", "C:\\"), "");
  store->Write(kApp, "Mage", "LogToFilename", "");
  EXPECT_EQ(Open()->Read(kApp, "Mage", "LogToFilename", "mmmddyy"), "");
}

TEST_F(IniSettingsStoreTest, ProfileNamesRoundTripWithASectionEach) {
  // Many of these names would fall together if they were folded or escaped carelessly: General
  // differs from two others only in case, %41 would decode to A if its percent sign were not
  // escaped too, and a_2Fb is the older spelling of a/b, which is also in the list.
  const std::vector<std::string> names = {
      "a/b",  "a\\b",  "General", "general", "GENERAL", "%41",      "A",   "[x]",     "Zo\xEB",
      "\xFF", " lead", "trail ",  "%",       "My Char", "a_2Fb",    "_",   "Default", ";",
      "=",    "#x",    "a//b",    "/a",      "a/",      "%General", "x=y", "\t"};
  {
    auto store = Open();
    for (std::size_t i = 0; i < names.size(); ++i) {
      // Every name gets its own number as value, so two names sharing a section would show as the
      // earlier one reading the later one's number.
      store->Write(kApp, names[i], "TellGag", "value " + std::to_string(i));
    }
  }
  auto reopened = Open();
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE("profile [" + names[i] + "]");
    EXPECT_EQ(reopened->Read(kApp, names[i], "TellGag", "none"), "value " + std::to_string(i));
  }
  // The slash in a/b is part of the name and must not divide it into a section and a key, or two
  // nested sections.
  EXPECT_EQ(reopened->Read(kApp, "a", "b/TellGag", "none"), "none");
  EXPECT_EQ(reopened->Read(kApp, "b", "TellGag", "none"), "none");
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(IniSettingsStoreTest, SectionsInTheOlderEscapedSpellingAreStillReadAndWritten) {
  // In the older spelling a byte is an underscore and two hex digits: _20 is a space and _47 is G,
  // so _47eneral is General. Both a_2Fb and a/b are present, with different values, to show which
  // one wins.
  WriteWholeFile(File(),
                 "[_C6r_F8_20M_FCller]\nTellGag=1\n[My_20Char]\nSayGag=1\n[_47eneral]\n"
                 "ChatGag=0\n[a_2Fb]\nYellGag=1\n[a/b]\nYellGag=0\n");
  auto store = Open();
  EXPECT_EQ(store->Read(kApp, "\xC6r\xF8 M\xFCller", "TellGag", "none"), "1");
  EXPECT_EQ(store->Read(kApp, "My Char", "SayGag", "none"), "1");
  EXPECT_EQ(store->Read(kApp, "General", "ChatGag", "none"), "0");
  // A section of the very name counts before the older spelling.
  EXPECT_EQ(store->Read(kApp, "a/b", "YellGag", "none"), "0");
  // The older section is written in place; no second section appears.
  store->Write(kApp, "My Char", "ShoutGag", "1");
  const std::string content = ReadWholeFile(File());
  EXPECT_NE(content.find("[My_20Char]\nSayGag=1\nShoutGag=1\n"), std::string::npos) << content;
  EXPECT_EQ(content.find("[My Char]"), std::string::npos) << content;
  EXPECT_EQ(Open()->Read(kApp, "My Char", "ShoutGag", "none"), "1");
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(IniSettingsStoreTest, TheEmptyProfileNameHasNoSection) {
  auto store = Open();
  EXPECT_THROW(store->Write(kApp, "", "TellGag", "1"), SettingsStoreError);
  // Reading an empty profile name is no error and gives the default, whereas writing to it throws
  // because there is no section to put the value in.
  EXPECT_EQ(store->Read(kApp, "", "TellGag", "none"), "none");
  EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(IniSettingsStoreTest, KeysWithSeparatorsStayKeys) {
  {
    auto store = Open();
    store->Write(kApp, "Default", "a/b", "1");
    store->Write(kApp, "Default", "a", "2");
  }
  auto reopened = Open();
  EXPECT_EQ(reopened->Read(kApp, "Default", "a/b", ""), "1");
  EXPECT_EQ(reopened->Read(kApp, "Default", "a", ""), "2");
  // Joined with a slash, section Default/a with key b would look the same as section Default with
  // key a/b; the two must stay apart.
  EXPECT_EQ(reopened->Read(kApp, "Default/a", "b", "none"), "none");
}

TEST_F(IniSettingsStoreTest, TextsOfEveryByteButALineEndRoundTrip) {
  // This text holds 254 bytes and begins with the zero byte, so any step that treated it as a C
  // string would cut it to nothing.
  std::string every_byte;
  for (int byte = 0; byte < 256; ++byte) {
    if (byte != '\r' && byte != '\n') every_byte += static_cast<char>(byte);
  }
  // These values look like the file's own syntax: comments, a section line, a further "=", outer
  // spaces, and quotes at one end or both.
  const std::vector<std::string> values = {every_byte, " lead and trail ", "a, b",
                                           "a,b",      "\"quoted\"",       "@Variant(x)",
                                           "@x",       ";not a comment",   "#not a comment",
                                           "c: ",      "hh:nn: ",          "C:\\logs\\",
                                           "x=y",      "[Default]",        "\"",
                                           "\x1b[0m",  "Zo\xEB",           "\"\"",
                                           "\"\" x",   " \"a\" ",          "\t",
                                           "=",        "\"unended"};
  {
    auto store = Open();
    for (std::size_t i = 0; i < values.size(); ++i) {
      store->Write(kApp, "Default", "Key" + std::to_string(i), values[i]);
    }
  }
  auto reopened = Open();
  // The index in the failure message identifies the value, since some of them cannot be printed
  // well.
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(reopened->Read(kApp, "Default", "Key" + std::to_string(i), "none"), values[i])
        << "value " << i;
  }
}

TEST_F(IniSettingsStoreTest, ValuesWithALineEndAreRefusedAndNotWritten) {
  auto store = Open();
  // If the first text were written as it is, its second line would read back as a separate
  // setting, TellGag=1.
  for (const std::string value : {"a\nTellGag=1", "a\r", "\r\n"}) {
    EXPECT_THROW(store->Write(kApp, "Default", "LogToDirectory", value), SettingsStoreError);
  }
  // The refusal comes before anything touches the disk, so not even an empty file is left.
  EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(IniSettingsStoreTest, WriteReplacesTheValue) {
  auto store = Open();
  store->Write(kApp, "Default", "TimeStampFormat", "c: ");
  store->Write(kApp, "Default", "TimeStampFormat", "hh:nn");
  EXPECT_EQ(store->Read(kApp, "Default", "TimeStampFormat", ""), "hh:nn");
  EXPECT_EQ(Open()->Read(kApp, "Default", "TimeStampFormat", ""), "hh:nn");
}

TEST_F(IniSettingsStoreTest, OtherApplicationsHaveNoKeysAndCannotBeWritten) {
  auto store = Open();
  store->Write(kApp, "Default", "TellGag", "1");
  // The section and key exist here, so only the application name, compared with the one given to
  // the constructor, can make the read fall back to the default.
  EXPECT_EQ(store->Read("Other", "Default", "TellGag", "none"), "none");
  EXPECT_THROW(store->Write("Other", "Default", "TellGag", "1"), SettingsStoreError);
}

// Runs the second program, which writes `arguments` (section, key, value...).
int RunWriter(const std::filesystem::path& file, const std::string& arguments) {
#ifdef _WIN32
  // Started without a shell, whose quoting differs.
  std::vector<std::string> words = {VESK_STORE_WRITER, file.string()};
  // Splitting at white space means that no section, key or value passed in may contain a space.
  // The shell splits the arguments in the same way in the other branch.
  std::istringstream split(arguments);
  for (std::string word; split >> word;) words.push_back(word);
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  // _spawnv finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  return static_cast<int>(::_spawnv(_P_WAIT, VESK_STORE_WRITER, argv.data()));
#else
  // The path is in single quotes to stay one word, while the arguments are left bare so that the
  // shell divides them.
  const std::string command =
      std::string(VESK_STORE_WRITER) + " '" + file.string() + "' " + arguments + " 2>/dev/null";
  // On POSIX this is a wait status and not the plain exit code. The callers compare it only with
  // 0, which means that the program ran and exited with 0.
  return std::system(command.c_str());
#endif
}

TEST_F(IniSettingsStoreTest, AnotherProcessSeesEachWriteAndKeepsThem) {
  auto store = Open();
  store->Write(kApp, "Default", "TellGag", "1");
  ASSERT_EQ(RunWriter(File(), "Mage ChatGag 0 Default SayGag 1"), 0);
  // This store takes in the other program's values, and its next write
  // keeps them.
  EXPECT_EQ(store->Read(kApp, "Mage", "ChatGag", ""), "0");
  store->Write(kApp, "Default", "YellGag", "1");
  // The other program now changes a key that this store wrote itself, so the store must give the
  // new 0 and not the 1 it remembers.
  ASSERT_EQ(RunWriter(File(), "Default TellGag 0"), 0);
  EXPECT_EQ(store->Read(kApp, "Default", "TellGag", ""), "0");
  store.reset();

  auto fresh = Open();
  EXPECT_EQ(fresh->Read(kApp, "Default", "TellGag", ""), "0");
  EXPECT_EQ(fresh->Read(kApp, "Mage", "ChatGag", ""), "0");
  EXPECT_EQ(fresh->Read(kApp, "Default", "SayGag", ""), "1");
  EXPECT_EQ(fresh->Read(kApp, "Default", "YellGag", ""), "1");
}

TEST_F(IniSettingsStoreTest, WriteReplacesTheFileWholeRatherThanRewritingIt) {
  auto store = Open();
  store->Write(kApp, "Default", "TellGag", "1");
  const std::string before = ReadWholeFile(File());
  // Replacing a file by renaming another over it gives the path a new identity, while rewriting it
  // in place would keep the old one.
  const auto old_identity = IdentityOf(File());
  ASSERT_TRUE(old_identity);
#ifdef _WIN32
  // Windows refuses to replace a file that a reader holds open (unless it
  // opened it to allow that), so only the new identity tells.
  store->Write(kApp, "Default", "TellGag", "0");
#else
  // A reader that has the file open keeps seeing the whole old file: the new
  // one is written beside it and then renamed over it.
  std::ifstream reader(File(), std::ios::binary);
  // The reader was opened before this write and is read only after it. Had the file been rewritten
  // in place, the reader would have met the new text.
  store->Write(kApp, "Default", "TellGag", "0");
  std::ostringstream seen;
  seen << reader.rdbuf();
  EXPECT_EQ(seen.str(), before);
#endif
  EXPECT_NE(IdentityOf(File()), old_identity);
  EXPECT_EQ(Open()->Read(kApp, "Default", "TellGag", ""), "0");
  // Nothing is left beside the file.
  std::vector<std::string> entries;
  for (const auto& entry : std::filesystem::directory_iterator(directory_.path())) {
    entries.push_back(entry.path().filename().string());
  }
  // The whole folder is compared, so a leftover temporary file or lock file would show, hidden or
  // not.
  EXPECT_EQ(entries, std::vector<std::string>{"settings.ini"});
}

TEST_F(IniSettingsStoreTest, TheReplacedFileKeepsItsPermissions) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows files have no POSIX mode: a new file takes its folder's access rules";
#else
  WriteWholeFile(File(), "[Default]\nTellGag=0\n");
  // New files commonly get 0644 or 0600, so a replacement that merely took its default mode would
  // stand out against 0640.
  ASSERT_EQ(chmod(File().c_str(), 0640), 0);
  Open()->Write(kApp, "Default", "TellGag", "1");
  struct stat status {};
  ASSERT_EQ(stat(File().c_str(), &status), 0);
  // st_mode also carries the file type; the mask leaves only the permission bits.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadWholeFile(File()), "[Default]\nTellGag=1\n");
#endif
}

TEST_F(IniSettingsStoreTest, AValueTheFileHoldsIsNotWrittenAndNeedsNoLock) {
  WriteWholeFile(File(), "[Default]\nTellGag=1\n");
  // A directory where the lock file belongs: no lock can be had (as in a
  // folder that cannot be written), even by root.
  std::filesystem::create_directory(directory_.path() / ".settings.ini.lock");
  auto store = Open();
  // The value is already in the file, so the write ends before a lock is needed. The next line
  // asks for a real change and must fail for want of the lock.
  EXPECT_NO_THROW(store->Write(kApp, "Default", "TellGag", "1"));
  EXPECT_THROW(store->Write(kApp, "Default", "TellGag", "0"), SettingsStoreError);
  EXPECT_EQ(ReadWholeFile(File()), "[Default]\nTellGag=1\n");
  // The 0 that could not be saved is not kept in memory either.
  EXPECT_EQ(store->Read(kApp, "Default", "TellGag", ""), "1");
}

// Eight threads make ten writes each through their own stores, and eight more make one each
// through a shared store: 88 writes to one file. A writer that did not take in the current file
// while holding the lock would overwrite keys that others had just added.
TEST_F(IniSettingsStoreTest, StoresOnSeveralThreadsLoseNothing) {
  constexpr int kThreads = 8;
  constexpr int kWritesEach = 10;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      // One store per thread, as each connect may open its own, and one
      // shared store below.
      IniSettingsStore store(File(), nullptr, kApp);
      for (int i = 0; i < kWritesEach; ++i) {
        store.Write(kApp, "Thread " + std::to_string(t), "Key" + std::to_string(i), "v");
      }
    });
  }
  auto shared = Open();
  for (int t = 0; t < kThreads; ++t) {
    // The number is captured by value because the loop goes on changing t while the thread runs.
    // The shared store is captured by reference, so eight threads call Write on one object.
    threads.emplace_back([&shared, t] {
      shared->Write(kApp, "Shared", "Key" + std::to_string(t), std::to_string(t));
    });
  }
  // The threads use the fixture and the shared store, so all of them must have ended before the
  // results are read.
  for (std::thread& thread : threads) thread.join();
  auto fresh = Open();
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kWritesEach; ++i) {
      EXPECT_EQ(fresh->Read(kApp, "Thread " + std::to_string(t), "Key" + std::to_string(i), ""),
                "v");
    }
    EXPECT_EQ(fresh->Read(kApp, "Shared", "Key" + std::to_string(t), ""), std::to_string(t));
  }
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(IniSettingsStoreTest, UnchangedValueLeavesTheFileAlone) {
  auto store = Open();
  store->Write(kApp, "Default", "TellGag", "1");
  const auto before = VersionOf(File());
  ASSERT_TRUE(before.exists);
  store->Write(kApp, "Default", "TellGag", "1");
  // Comparing the text would prove little, since a needless rewrite would produce the same bytes;
  // the file's version tells the two apart.
  EXPECT_EQ(VersionOf(File()), before);
}

TEST_F(IniSettingsStoreTest, MalformedFileIsReportedOnceReadAsFarAsItCanAndNeverOverwritten) {
  const std::string content =
      "[Default]\nTellGag=1\nLogToDirectory=C:\\logs\\\n[Broken\nChatGag=0\n"
      "this line has no equals sign\n";
  WriteWholeFile(File(), content);
  auto store = Open();
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find(File().string()), std::string::npos) << warnings_[0];
  EXPECT_NE(warnings_[0].find("line 4 (a [section] line that does not end with \"]\") and line 6"),
            std::string::npos)
      << warnings_[0];
  EXPECT_NE(warnings_[0].find("no settings are saved"), std::string::npos) << warnings_[0];
  EXPECT_FALSE(store->writable());

  EXPECT_EQ(store->Read(kApp, "Default", "TellGag", ""), "1");
  EXPECT_EQ(store->Read(kApp, "Default", "LogToDirectory", ""), "C:\\logs\\");
  // What follows the broken section line is no setting of the section before.
  EXPECT_EQ(store->Read(kApp, "Default", "ChatGag", "none"), "none");
  // Writes to a malformed file are dropped without an exception, unlike writes that fail because
  // the file cannot be created or locked.
  EXPECT_NO_THROW(store->Write(kApp, "Default", "TellGag", "0"));
  EXPECT_NO_THROW(store->Write(kApp, "Mage", "SayGag", "1"));
  store.reset();
  // Read after the store is gone, so a late save from its destructor would show as well.
  EXPECT_EQ(ReadWholeFile(File()), content);
  EXPECT_EQ(warnings_.size(), 1u);
}

TEST_F(IniSettingsStoreTest, AFileOfManyBrokenLinesIsReportedInOneMessageOfTen) {
  std::string content = "[Default]\n";
  for (int i = 0; i < 25; ++i) content += "broken\n";
  WriteWholeFile(File(), content);
  Open();
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find("line 2 (neither"), std::string::npos) << warnings_[0];
  EXPECT_NE(warnings_[0].find(", line 11 (neither"), std::string::npos) << warnings_[0];
  EXPECT_EQ(warnings_[0].find("line 12 "), std::string::npos) << warnings_[0];
  EXPECT_NE(warnings_[0].find(" and 15 more lines: "), std::string::npos) << warnings_[0];
}

TEST_F(IniSettingsStoreTest, EveryStoreOnAMalformedFileRefusesIt) {
  const std::string content = "[Default]\nTellGag=1\nbroken line\n";
  WriteWholeFile(File(), content);
  Open().reset();
  // Each store reads the file for itself: the next one finds it malformed
  // all the same.
  auto again = Open();
  EXPECT_FALSE(again->writable());
  again->Write(kApp, "Default", "SayGag", "1");
  again.reset();
  EXPECT_EQ(ReadWholeFile(File()), content);
  // Each of the two stores has reported the file once; the refused write adds no warning of its
  // own.
  EXPECT_EQ(warnings_.size(), 2u);
}

TEST_F(IniSettingsStoreTest, FileThatGoesBadAfterOpeningIsLeftAlone) {
  auto store = Open();
  store->Write(kApp, "Default", "TellGag", "1");
  const std::string broken = "[Default]\nTellGag=1\nbroken line\n";
  WriteWholeFile(File(), broken);
  // The store knew the file as good. It has to look at the file again before writing, or it would
  // replace the broken text with what it remembers.
  store->Write(kApp, "Default", "SayGag", "1");
  EXPECT_EQ(ReadWholeFile(File()), broken);
  EXPECT_FALSE(store->writable());
  EXPECT_EQ(warnings_.size(), 1u);
}

TEST_F(IniSettingsStoreTest, PathThatIsNoRegularFileIsRefusedNeverReplacedNorWaitedOn) {
  // Each case builds its obstacle in a fresh folder and returns the path to open; the device case
  // needs no folder and ignores it. The last field is the text expected directly after the path in
  // the error.
  struct Case {
    std::string name;
    std::function<std::filesystem::path(const std::filesystem::path& folder)> make;
    std::string what;
  };
  const std::vector<Case> cases = {
      {"directory",
       [](const std::filesystem::path& folder) {
         std::filesystem::create_directory(folder / "settings.ini");
         return folder / "settings.ini";
       },
       "is a directory"},
  // Windows has no FIFO in its folders, no /dev, and symbolic links need a
  // privilege there.
#ifndef _WIN32
      {"FIFO",
       [](const std::filesystem::path& folder) {
         // An ordinary open of a FIFO for reading waits for a writer, so a store that simply
         // opened this path would hang the test instead of failing it.
         mkfifo((folder / "settings.ini").c_str(), 0600);
         return folder / "settings.ini";
       },
       "is a FIFO"},
      {"device", [](const std::filesystem::path&) { return std::filesystem::path("/dev/null"); },
       "is a device"},
      {"link to nothing",
       [](const std::filesystem::path& folder) {
         std::filesystem::create_symlink(folder / "gone.ini", folder / "settings.ini");
         return folder / "settings.ini";
       },
       "is a link to nothing"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory folder;
    const std::filesystem::path file = c.make(folder.path());
    // symlink_status does not follow a link, so the link itself is recorded here and compared at
    // the end.
    const auto kind = std::filesystem::symlink_status(file).type();
    // Opening the store must succeed even here; the refusal comes from Read and Write.
    auto store = Open(file);
    // The second round shows that the refusal lasts and is not given only at the first access.
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        store->Read(kApp, "Default", "TellGag", "dflt");
        ADD_FAILURE() << "read without a SettingsStoreError";
      } catch (const SettingsStoreError& error) {
        EXPECT_NE(std::string(error.what()).find(file.string() + " " + c.what), std::string::npos)
            << error.what();
      }
      EXPECT_THROW(store->Write(kApp, "Default", "TellGag", "1"), SettingsStoreError);
    }
    EXPECT_EQ(std::filesystem::symlink_status(file).type(), kind);
    if (kind == std::filesystem::file_type::directory) {
      EXPECT_TRUE(std::filesystem::is_empty(file));
    }
    // Writing through the dangling link would have created this file.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "gone.ini"));
  }
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(IniSettingsStoreTest, LinkToTheFileStaysALinkAndTheFileItNamesIsWritten) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need a privilege on Windows";
#endif
  const auto real = directory_.path() / "real.ini";
  WriteWholeFile(real, "[Default]\nTellGag=0\n");
  std::filesystem::create_symlink(real, File());
  // The store is a temporary and is destroyed at the end of this statement, before the files are
  // looked at.
  Open()->Write(kApp, "Default", "TellGag", "1");
  // Renaming the new file over the link would have turned it into a regular file and left real.ini
  // with its old value, so the write has to go to the file that the link names.
  EXPECT_TRUE(std::filesystem::is_symlink(File()));
  EXPECT_EQ(ReadWholeFile(real), "[Default]\nTellGag=1\n");
}

TEST_F(IniSettingsStoreTest, FileThatCannotBeWrittenMakesWriteThrow) {
  // The tests run as root, for whom permissions do not stop a write. These
  // fail for root as well: no folder can be made below a regular file, and
  // /proc lets no one create files.
  const auto regular_file = directory_.path() / "not-a-folder";
  WriteWholeFile(regular_file, "x");
  const std::vector<std::filesystem::path> files = {
      regular_file / "settings.ini",
#ifndef _WIN32
      std::filesystem::path("/proc/vesk-test/settings.ini"),
      std::filesystem::path("/proc/vesk-test-settings.ini"),
#endif
  };
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.string());
    auto store = Open(file);
    // Nothing is known to be wrong yet: the file is merely missing, and only the first write finds
    // out that it cannot be created.
    EXPECT_TRUE(store->writable());
    try {
      store->Write(kApp, "Default", "TellGag", "1");
      ADD_FAILURE() << "no SettingsStoreError";
    } catch (const SettingsStoreError& error) {
      EXPECT_NE(std::string(error.what()).find(file.string()), std::string::npos) << error.what();
    }
    // The value that was not saved is not read back either, and the next
    // write fails the same way.
    EXPECT_EQ(store->Read(kApp, "Default", "TellGag", "none"), "none");
    EXPECT_THROW(store->Write(kApp, "Default", "SayGag", "1"), SettingsStoreError);
  }
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(IniSettingsStoreTest, WritesGetThroughAgainOnceTheFileCanBeWritten) {
  const auto blocker = directory_.path() / "folder";
  WriteWholeFile(blocker, "x");  // a file where the store's folder belongs
  const auto file = blocker / "settings.ini";
  auto store = Open(file);
  // The value is refused for good. The store does not hold it back for a later write, which the
  // last check on TellGag confirms.
  EXPECT_THROW(store->Write(kApp, "Default", "TellGag", "1"), SettingsStoreError);
  EXPECT_EQ(store->Read(kApp, "Default", "TellGag", "none"), "none");
  std::filesystem::remove(blocker);
  // The same store object recovers by itself: it tries the folder anew at each write and does not
  // remember the failure.
  store->Write(kApp, "Default", "SayGag", "1");
  EXPECT_EQ(store->Read(kApp, "Default", "SayGag", ""), "1");
  store.reset();
  auto fresh = Open(file);
  EXPECT_EQ(fresh->Read(kApp, "Default", "SayGag", ""), "1");
  EXPECT_EQ(fresh->Read(kApp, "Default", "TellGag", "none"), "none");
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(IniSettingsStoreTest, MalformedFileWrittenByAnotherProgramIsReportedAtTheNextAccess) {
  auto store = Open();
  store->Write(kApp, "Default", "TellGag", "1");
  EXPECT_EQ(RunWriter(File(), "Default SayGag 1"), 0);
  const std::string broken = ReadWholeFile(File()) + "broken line\n";
  WriteWholeFile(File(), broken);
  // SayGag stands above the broken line and is still readable. This read is also the access at
  // which the store notices the change and gives its warning.
  EXPECT_EQ(store->Read(kApp, "Default", "SayGag", ""), "1");
  EXPECT_EQ(warnings_.size(), 1u);
  // Another program refuses the file as well.
  EXPECT_EQ(RunWriter(File(), "Default ChatGag 0"), 0);
  EXPECT_EQ(ReadWholeFile(File()), broken);
}

#ifndef _WIN32
// While it lives, this process can open no file: the soft descriptor limit
// is lowered to the lowest free descriptor, as when every descriptor is in
// use ("Too many open files").
class NoDescriptorLeft {
 public:
  NoDescriptorLeft() {
    getrlimit(RLIMIT_NOFILE, &saved_);
    // open returns the lowest free number, and the soft limit is one more than the highest number
    // a new descriptor may get. If 5 is returned, a limit of 5 allows 0 to 4, which are all in
    // use, so the next open fails. Descriptors already open go on working.
    const int lowest_free = open("/dev/null", O_RDONLY | O_CLOEXEC);
    close(lowest_free);
    rlimit lowered = saved_;
    lowered.rlim_cur = static_cast<rlim_t>(lowest_free);
    setrlimit(RLIMIT_NOFILE, &lowered);
  }
  ~NoDescriptorLeft() { End(); }
  // A copy would restore the limit a second time, possibly while another object still needs it
  // lowered.
  NoDescriptorLeft(const NoDescriptorLeft&) = delete;
  NoDescriptorLeft& operator=(const NoDescriptorLeft&) = delete;

  void End() {
    // Makes a second call harmless, since the destructor calls this as well.
    if (ended_) return;
    setrlimit(RLIMIT_NOFILE, &saved_);
    ended_ = true;
  }

 private:
  rlimit saved_{};
  bool ended_ = false;
};
#endif

// Which steps of a connect find no descriptor left.
struct FailedReadCase {
  const char* name;
  bool at_open;
  bool at_load;
  bool at_save;
  // The file says TellGag = 1, so false means that the store had nothing from the file and the
  // defaults were used.
  bool tell_gag_loaded;  // what the connect's settings say
  const char* warned;    // what the warning says is used meanwhile
};

// GoogleTest finds this overload through the type's namespace and prints the case's name instead
// of its raw bytes.
void PrintTo(const FailedReadCase& item, std::ostream* out) { *out << item.name; }

class IniSettingsStoreFailedReadTest : public IniSettingsStoreTest,
                                       public testing::WithParamInterface<FailedReadCase> {};

// A connect loads a profile's settings and saves them back. When a read of
// the file fails, what is saved after it would be the defaults (or older
// settings) over the user's file: it is left alone until it has been read
// again.
TEST_P(IniSettingsStoreFailedReadTest, TheFileIsNotWrittenUntilReadAgain) {
  const std::string hand_written = "; mine\n[Default]\nTellGag = 1\nLogToDirectory = C:\\logs\\\n";
  WriteWholeFile(File(), hand_written);
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers' runtime needs descriptors of its own (a pipe for the
  // first check of each virtual call's type), which this test takes away.
  GTEST_SKIP() << "needs a process that can run out of descriptors";
#elif defined(_WIN32)
  GTEST_SKIP() << "the descriptor limit (setrlimit) is POSIX's";
#else
  const FailedReadCase& c = GetParam();
  std::unique_ptr<IniSettingsStore> store;
  {
    // An optional lets the shortage begin and end between any two steps: emplace lowers the limit,
    // and reset runs the destructor, which restores it.
    std::optional<NoDescriptorLeft> exhausted;
    if (c.at_open) exhausted.emplace();
    store = Open();
    if (!c.at_load) exhausted.reset();
    if (c.at_load) {
      // Changed by hand meanwhile (the same text), so the store reads it.
      WriteWholeFile(File(), hand_written);
      // When only the load is to fail, the limit is lowered after the rewrite above, which has to
      // open the file itself.
      if (!exhausted) exhausted.emplace();
    }
    ProfileSettings settings;
    LoadProfileSettings(*store, "Default", settings);
    EXPECT_EQ(settings.Switches(Channel::Tell).Gag, c.tell_gag_loaded);
    if (!c.at_save) exhausted.reset();
    if (c.at_save && !exhausted) exhausted.emplace();
    // The save must pass without an exception although nothing reaches the file, as with a
    // malformed one.
    SaveProfileSettings(*store, settings);
    exhausted.reset();
    // Having descriptors again does not make the store writable; only a successful read does.
    EXPECT_FALSE(store->writable());
    // Descriptors are back, but no read has been made since.
    SaveProfileSettings(*store, settings);
    // A write does not try the failed read again by itself. The value is dropped, and the file and
    // the number of warnings stay as they were.
    EXPECT_NO_THROW(store->Write(kApp, "Default", "TellGag", "0"));
  }
  EXPECT_EQ(ReadWholeFile(File()), hand_written);
  // Several accesses failed or were dropped by now, yet the trouble is reported just once.
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find("The settings file " + File().string() +
                              " could not be read (Too many open files): " + c.warned +
                              ", and nothing is saved to it until it has been read again."),
            std::string::npos)
      << warnings_[0];

  // The next connect reads the file, and saves what it read.
  ProfileSettings next;
  // This load is the read that lifts the block, and the store announces it with a second warning.
  LoadProfileSettings(*store, "Default", next);
  EXPECT_TRUE(next.Switches(Channel::Tell).Gag);
  EXPECT_EQ(next.LogToDirectory, "C:\\logs\\");
  ASSERT_EQ(warnings_.size(), 2u);
  EXPECT_NE(warnings_[1].find(" has been read again"), std::string::npos) << warnings_[1];
  EXPECT_TRUE(store->writable());
  SaveProfileSettings(*store, next);
  const std::string saved = ReadWholeFile(File());
  // Values equal to those in the file are not written, so the hand-made spacing in "TellGag = 1"
  // survives and the missing keys are added behind it.
  EXPECT_TRUE(saved.starts_with(hand_written)) << saved;
  EXPECT_NE(saved.find("\nChatGag="), std::string::npos) << saved;
  EXPECT_EQ(warnings_.size(), 2u);
#endif
}

// For the cases in which the store read the file when it was opened, so that it has earlier
// settings to fall back on.
constexpr const char* kLastRead = "the settings last read from it are used";

// The three flags stand for opening, loading and saving, followed by the expected Tell gag.
// AtTheLoad still gets true, because the opening had read the file. FromTheStartToTheSave has its
// descriptors back for the save, and even so nothing may be written, since the settings being
// saved are the defaults. The names become part of the test names, where GoogleTest accepts only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Steps, IniSettingsStoreFailedReadTest,
    testing::Values(FailedReadCase{"AtTheSave", false, false, true, true, kLastRead},
                    FailedReadCase{"AtTheLoad", false, true, false, true, kLastRead},
                    FailedReadCase{"FromTheStartToTheSave", true, true, false, false,
                                   "it has not been read yet, so the default settings are used"},
                    FailedReadCase{"Throughout", true, true, true, false,
                                   "it has not been read yet, so the default settings are used"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesk
