/*
 * Checks what the simulated host does with text, commands and aliases sent to its windows and
 * sessions. Calls go in through HostSession objects, and the tests then look at three places: the
 * text or alias kept by the host, the lines in the call log, and the files on disk. Command 101
 * with a file name starts a window's log, and later texts are appended to that file as well as to
 * the window. Several tests cover logs that cannot be started or continued, where the host adds a
 * warning line and the plugin's call still returns normally.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/sim_host.h"
#include "host/window_log.h"
#include "plugin/platform_error.h"
#include "support/call_log.h"

namespace vesk {
namespace {

// Binary mode keeps line ends and zero bytes as they are on disk. A file that cannot be opened
// gives an empty string, just like an empty file.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class SimHostWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so tests of this fixture do not share files.
    directory_ = std::filesystem::temp_directory_path() /
                 ("vesk_host_windows_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what a run that ended before TearDown may have left; an old log would otherwise be
    // appended to.
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::filesystem::path directory_;
  CallLog observer_;
  SimHost host_{observer_};
  std::unique_ptr<HostApplication> application_ = host_.CreateApplication();
};

TEST_F(SimHostWindowsTest, WindowIsOpenedOnDemandAndCollectsItsText) {
  EXPECT_EQ(host_.FindWindow("Vesk"), nullptr);
  application_->Window("Vesk")->ShowText("one\r\n", 7);
  application_->Window("Other");
  application_->Window("Vesk")->ShowText("two", 7);
  ASSERT_NE(host_.FindWindow("Vesk"), nullptr);
  // A line end is added only where the text lacks one: "one\r\n" stays as it is and "two" gains
  // "\r\n". The call log shows both texts as they were passed.
  EXPECT_EQ(host_.FindWindow("Vesk")->text, "one\r\ntwo\r\n");
  EXPECT_EQ(host_.FindWindow("Other")->text, "");
  EXPECT_EQ(host_.window_names(), (std::vector<std::string>{"Vesk", "Other"}));
  EXPECT_EQ(observer_.lines, (std::vector<std::string>{"ShowText window Vesk [one\r\n] 7",
                                                       "ShowText window Vesk [two] 7"}));
}

TEST_F(SimHostWindowsTest, SessionShowTextGoesToItsOutputWithGameText) {
  host_.DeclareSession({.handle = 4});
  application_->Session(0)->ShowText("Welcome", 14);
  host_.ShowMudOutput(4, "> ");
  // ShowText ends its line, but game output is added as it comes, so the prompt "> " stays open.
  // Game output also leaves no line in the call log.
  EXPECT_EQ(host_.FindSession(4)->text, "Welcome\r\n> ");
  EXPECT_EQ(observer_.lines, (std::vector<std::string>{"ShowText session 4 [Welcome] 14"}));
}

TEST_F(SimHostWindowsTest, LogCommandAppendsEveryLaterTextToTheFile) {
  const std::filesystem::path log = directory_ / "Jan0126.txt";
  {
    std::ofstream earlier(log, std::ios::binary);
    earlier << "earlier\r\n";
  }
  std::unique_ptr<HostSession> window = application_->Window("Vesk");
  window->ShowText("before the log\r\n", 7);
  window->CallCommand(101, {log.string()});
  window->ShowText("a\r\n", 7);
  // The explicit length 3 keeps the zero byte and what follows it; a plain literal would stop
  // after "b".
  application_->Window("Vesk")->ShowText(std::string("b\0\xff", 3), 7);
  // Each text is a line of the log, as of the window.
  EXPECT_EQ(ReadFile(log), std::string("earlier\r\na\r\nb\0\xff\r\n", 17));
  EXPECT_EQ(host_.model().FindWindow("Vesk")->log_file, log);
  // Starting a log is carried out by the host, so it is reported but not kept among the recorded
  // commands.
  EXPECT_TRUE(host_.recorded_commands().empty());
  EXPECT_EQ(observer_.lines.at(1), "CallCommand window Vesk 101 [" + log.string() + "]");
}

// A log the host cannot write is its own trouble: it tells its user and the
// plugin's call goes through.
TEST_F(SimHostWindowsTest, LogFileThatCannotBeOpenedIsAWarningNamingIt) {
  // The directory "missing" is never created, so opening the file fails.
  const std::filesystem::path log = directory_ / "missing" / "log.txt";
  application_->Window("Vesk")->CallCommand(101, {log.string()});
  EXPECT_EQ(host_.model().FindWindow("Vesk")->log_file, std::nullopt);
  // The warning comes first because the host tries the file before it reports the command.
  ASSERT_EQ(observer_.lines.size(), 2u);
  EXPECT_NE(observer_.lines[0].find("Warning [cannot open the log file " + log.string()),
            std::string::npos)
      << observer_.lines[0];
  EXPECT_EQ(observer_.lines[1], "CallCommand window Vesk 101 [" + log.string() + "]");
}

TEST_F(SimHostWindowsTest, ALogOnAnInputOfTheRunIsNotStarted) {
  const std::filesystem::path input = directory_ / "game.log";
  {
    std::ofstream file(input, std::ios::binary);
    file << "the game";
  }
  // The link gives the protected file a second name, so comparing paths would not find the match;
  // the host has to recognise the file itself.
  std::filesystem::create_hard_link(input, directory_ / "other-name.txt");
  host_.ProtectFile(input);
  std::unique_ptr<HostSession> window = application_->Window("Vesk");
  window->CallCommand(101, {(directory_ / "other-name.txt").string()});
  // Had the log started, this text would have been appended to the game's file, which is read back
  // below.
  window->ShowText("captured\r\n", 7);
  EXPECT_EQ(host_.model().FindWindow("Vesk")->log_file, std::nullopt);
  EXPECT_TRUE(host_.window_logs().empty());
  EXPECT_EQ(ReadFile(input), "the game");
  EXPECT_TRUE(observer_.lines.at(0).starts_with("Warning [the log file ")) << observer_.lines[0];
}

TEST_F(SimHostWindowsTest, LogFileThatVanishesEndsTheLogging) {
  const std::filesystem::path sub = directory_ / "sub";
  std::filesystem::create_directories(sub);
  std::unique_ptr<HostSession> window = application_->Window("Vesk");
  window->CallCommand(101, {(sub / "log.txt").string()});
  // The log has started by now. Taking its directory away makes the next write fail, which shows
  // that the file is opened again for a later text.
  std::filesystem::remove_all(sub);
  window->ShowText("shown\r\n", 7);
  EXPECT_EQ(host_.model().FindWindow("Vesk")->log_file, std::nullopt);
  EXPECT_EQ(host_.FindWindow("Vesk")->text, "shown\r\n");
  EXPECT_TRUE(observer_.lines.at(1).starts_with("Warning [cannot open the log file"));
}

TEST_F(SimHostWindowsTest, OtherCommandsAreRecordedAndReported) {
  host_.DeclareSession({.handle = 2});
  application_->Session(0)->CallCommand(55, {"x", "y"});
  // Without a file name, command 101 starts no log and is recorded like any other command.
  application_->Window("Vesk")->CallCommand(101, {});
  EXPECT_EQ(host_.recorded_commands(),
            (std::vector<CommandRecord>{{CallTarget::Session(2), 55, {"x", "y"}},
                                        {CallTarget::Window("Vesk"), 101, {}}}));
  EXPECT_EQ(observer_.lines, (std::vector<std::string>{"CallCommand session 2 55 [x] [y]",
                                                       "CallCommand window Vesk 101"}));
}

TEST_F(SimHostWindowsTest, AliasIsRecordedPerSessionAndReplacedByName) {
  host_.DeclareSession({.handle = 1});
  host_.DeclareSession({.handle = 2});
  const std::unique_ptr<HostSetting> alias =
      application_->Session(0)->MakeAlias("go", "north", "VeskPlugin");
  EXPECT_EQ(alias->Value(), "north");
  // The same name on the same session overwrites "north", while session 2 keeps its own "go". The
  // call log still shows all three calls.
  application_->Session(0)->MakeAlias("go", "south", "VeskPlugin");
  application_->Session(1)->MakeAlias("go", "east", "Other");
  EXPECT_EQ(host_.model().FindSession(1)->pane.aliases.at("go"),
            (AliasRecord{"go", "south", "VeskPlugin"}));
  EXPECT_EQ(host_.model().FindSession(2)->pane.aliases.at("go"),
            (AliasRecord{"go", "east", "Other"}));
  EXPECT_EQ(observer_.lines, (std::vector<std::string>{"MakeAlias session 1 go [north] VeskPlugin",
                                                       "MakeAlias session 1 go [south] VeskPlugin",
                                                       "MakeAlias session 2 go [east] Other"}));
}

TEST_F(SimHostWindowsTest, WindowHasNoHandleAndTheDefaultCharacters) {
  std::unique_ptr<HostSession> window = application_->Window("Vesk");
  // A window is not a session, and 0 is also the value that clears the acting session.
  EXPECT_EQ(window->Handle(), 0);
  EXPECT_EQ(window->SpecialChar('#'), '#');
  EXPECT_EQ(window->SpecialChar(';'), ';');
}

// Paths arrive with Windows separators and must name the same file on a system where a backslash
// is an ordinary character.
TEST(HostFilePathTest, BackslashSeparatesDirectories) {
  EXPECT_EQ(HostFilePath("logs\\Jan0126.txt"), std::filesystem::path("logs/Jan0126.txt"));
  EXPECT_EQ(HostFilePath("Jan0126.txt"), std::filesystem::path("Jan0126.txt"));
}

}  // namespace
}  // namespace vesk
