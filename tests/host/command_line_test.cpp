/*
 * Runs command lines through the simulated host and checks where each part ends up: sent to the
 * mud, shown in the session's text, run as a plugin command or noted as unknown. The fixture
 * connects a fake plugin, which records its calls, and a log of what the host reports, then
 * declares two sessions with different command characters and separators. Aliases are made through
 * the application interface, by session index, while command lines are run by session handle.
 */
#include <gtest/gtest.h>

#include "fake_plugin.h"
#include "host/sim_host.h"
#include "plugin/platform_error.h"
#include "support/call_log.h"

namespace vesk {
namespace {

using testing::PluginCommandCall;

// The order of the fields matters: the host is built with the log and the application is created
// from the host, so each must be declared after what it needs.
class CommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.SetPlugin(&plugin_);
    host_.SetCommandDefinitions(CommandDefinitions(
        {{"vesksetup", 90560}, {"veskoff", 90574}, {"veskon", 90576}, {"veskdump", 90577}}));
    host_.DeclareSession({.handle = 1});
    // Both characters differ from those of session 1, so a test can tell whether the host uses the
    // session's own ones.
    host_.DeclareSession({.handle = 2, .command_char = '/', .separator = '|'});
  }

  // The index counts sessions from zero in the order of declaration, so 0 is handle 1 and 1 is
  // handle 2. Clearing the log keeps the alias setup out of later comparisons.
  void MakeAlias(std::int32_t index, const std::string& name, const std::string& value) {
    application_->Session(index)->MakeAlias(name, value, "VeskPlugin");
    observer_.lines.clear();
  }

  // The result of the lookup is dereferenced unchecked, so the handle must be one the host knows.
  const RecordedSession& Session(std::int32_t handle) { return *host_.FindSession(handle); }

  CallLog observer_;
  testing::FakePlugin plugin_;
  SimHost host_{observer_};
  std::unique_ptr<HostApplication> application_ = host_.CreateApplication();
};

TEST_F(CommandLineTest, PlainLineIsSentToTheMud) {
  host_.RunCommandLine(1, "kill rat");
  // An empty line is sent as well, not dropped.
  host_.RunCommandLine(1, "");
  EXPECT_EQ(Session(1).sent, (std::vector<std::string>{"kill rat", ""}));
  EXPECT_TRUE(plugin_.commands.empty());
}

TEST_F(CommandLineTest, SayShowsItsTextAsALineWithoutReport) {
  // Without text the command still shows a line end, which is how an empty line is made.
  host_.RunCommandLine(1, "#say");
  host_.RunCommandLine(1, "#say hello  there");
  host_.RunCommandLine(1, "#SAY x");
  EXPECT_EQ(Session(1).text, "\r\nhello  there\r\nx\r\n");
  EXPECT_TRUE(observer_.lines.empty());
  EXPECT_TRUE(Session(1).sent.empty());
}

TEST_F(CommandLineTest, PluginCommandWordRunsPlugCommandWithTheRestOfTheLine) {
  host_.RunCommandLine(1, "#veskoff quiet");
  host_.RunCommandLine(1, "#VeskOn");
  // One blank ends the command word and the rest is passed as it stands, so the second blank stays
  // in front of the argument.
  host_.RunCommandLine(1, "#veskdump  two blanks");
  host_.RunCommandLine(2, "/vesksetup");
  EXPECT_EQ(plugin_.commands, (std::vector<PluginCommandCall>{{1, 90574, "quiet", ""},
                                                              {1, 90576, "", ""},
                                                              {1, 90577, " two blanks", ""},
                                                              {2, 90560, "", ""}}));
}

TEST_F(CommandLineTest, CommandWordsMatchOnlyAsWholeWords) {
  // Neither a longer word nor the mere beginning of a defined one matches. Such words are noted
  // without the command character, so a lone "#" leaves an empty string.
  host_.RunCommandLine(1, "#veskoffquiet");
  host_.RunCommandLine(1, "#vesk");
  host_.RunCommandLine(1, "#sayx");
  host_.RunCommandLine(1, "#");
  host_.RunCommandLine(2, "#veskoff");  // not this session's command character
  EXPECT_TRUE(plugin_.commands.empty());
  EXPECT_EQ(Session(1).unknown_commands,
            (std::vector<std::string>{"veskoffquiet", "vesk", "sayx", ""}));
  EXPECT_EQ(Session(2).sent, (std::vector<std::string>{"#veskoff"}));
}

TEST_F(CommandLineTest, PluginCommandIsReportedAroundThePluginsOwnCalls) {
  // The callback runs inside the plugin command, so its output must be logged between the start
  // and end reports.
  plugin_.on_command = [&](const PluginCommandCall& /*call*/) {
    application_->Window("Vesk")->ShowText("inside", 7);
  };
  host_.RunCommandLine(1, "#veskon quiet");
  EXPECT_EQ(observer_.lines, (std::vector<std::string>{"plugCommand start session 1 90576 [quiet]",
                                                       "ShowText window Vesk [inside] 7",
                                                       "plugCommand end session 1 90576 [quiet]"}));
}

TEST_F(CommandLineTest, FailingPluginCommandIsReportedAndTheNextCommandRuns) {
  plugin_.on_command = [&](const PluginCommandCall& call) {
    // The host catches this error and adds it to the end report, so the second part of the alias
    // still runs and RunCommandLine itself does not throw.
    if (call.com_id == 90574) throw HostError("broken");
  };
  MakeAlias(0, "both", "#veskoff;#veskon");
  host_.RunCommandLine(1, "both");
  EXPECT_EQ(observer_.lines,
            (std::vector<std::string>{"plugCommand start session 1 90574 []",
                                      "plugCommand end session 1 90574 [] error [broken]",
                                      "plugCommand start session 1 90576 []",
                                      "plugCommand end session 1 90576 []"}));
}

TEST_F(CommandLineTest, AliasRunsItsValueSplitAtTheSeparator) {
  // The separator cuts this into three commands: an empty line, the message and the plugin
  // command. The comma in the message cuts nothing.
  MakeAlias(0, "turnoffvesk",
            "#say;#say Communication parsing turned off for this session, use #veskon or "
            "reconnect to re-enable.;#veskoff quiet");
  host_.RunCommandLine(1, "turnoffvesk");
  EXPECT_EQ(Session(1).text,
            "\r\nCommunication parsing turned off for this session, use #veskon or reconnect to "
            "re-enable.\r\n");
  EXPECT_EQ(plugin_.commands, (std::vector<PluginCommandCall>{{1, 90574, "quiet", ""}}));
}

TEST_F(CommandLineTest, AliasUsesTheSessionsOwnCharacters) {
  // Session 2 separates at "|", so the ";" is ordinary text and is shown.
  MakeAlias(1, "turnonvesk", "/say|/say on; really|/veskon quiet");
  host_.RunCommandLine(2, "turnonvesk");
  EXPECT_EQ(Session(2).text, "\r\non; really\r\n");
  EXPECT_EQ(plugin_.commands, (std::vector<PluginCommandCall>{{2, 90576, "quiet", ""}}));
}

TEST_F(CommandLineTest, AliasesAreMatchedExactlyAndPerSession) {
  MakeAlias(0, "go", "north;east");
  // An alias may run another: "around" becomes "go" twice, and each of these becomes "north" and
  // "east", which gives four lines sent. "go now" and "GO" are no exact match and go out as typed.
  MakeAlias(0, "around", "go;go");
  host_.RunCommandLine(1, "around");
  host_.RunCommandLine(1, "go now");
  host_.RunCommandLine(1, "GO");
  host_.RunCommandLine(2, "go");
  EXPECT_EQ(Session(1).sent,
            (std::vector<std::string>{"north", "east", "north", "east", "go now", "GO"}));
  EXPECT_EQ(Session(2).sent, (std::vector<std::string>{"go"}));
}

TEST_F(CommandLineTest, TypedLineIsSplitAtTheSeparatorToo) {
  host_.RunCommandLine(1, "#say a;look;#veskoff");
  EXPECT_EQ(Session(1).text, "a\r\n");
  EXPECT_EQ(Session(1).sent, (std::vector<std::string>{"look"}));
  EXPECT_EQ(plugin_.commands.size(), 1U);
}

TEST_F(CommandLineTest, AliasThatRunsItselfStopsWithAHostError) {
  // Each run of the alias would start the next one without end, so the host has to break off with
  // an error.
  MakeAlias(0, "loop", "#say x;loop");
  EXPECT_THROW(host_.RunCommandLine(1, "loop"), HostError);
}

TEST_F(CommandLineTest, PluginCommandWithoutAPluginIsAHostError) {
  // The command definitions stay in place, so the word is still recognised and only its target is
  // missing. Unlike an error thrown by the plugin, this one reaches the caller.
  host_.SetPlugin(nullptr);
  EXPECT_THROW(host_.RunCommandLine(1, "#veskon"), HostError);
}

TEST_F(CommandLineTest, CommandLineOfAnUndeclaredHandleUsesTheDefaults) {
  // Handle 9 was not declared, yet it gets a recorded session that uses "#" and ";". The session
  // count stays at 2 because it leaves such a session out.
  host_.RunCommandLine(9, "#say hi;#veskon");
  EXPECT_EQ(host_.FindSession(9)->text, "hi\r\n");
  EXPECT_EQ(plugin_.commands, (std::vector<PluginCommandCall>{{9, 90576, "", ""}}));
  EXPECT_EQ(application_->SessionCount(), 2);
}

}  // namespace
}  // namespace vesk
