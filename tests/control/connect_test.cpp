/*
 * Runs the plugin's connect handler in a harness whose host, settings store and clock the tests
 * control, and judges it by the harness's log, the store and the session slot. The usual path is
 * to write settings, open session 1, connect, then take the log. A completed connect logs the
 * welcome text, then the two aliases, then the capture window's log command if the profile asks
 * for one. Later tests put game text and typed lines around a second connect, or make the host
 * fail, to show which slot state is reset and which survives.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "plugin/platform_error.h"
#include "support/plugin_harness.h"

namespace vesk {
namespace {

using testing::ElementsAre;

constexpr const char* kApp = "Korvath Communication Parser";

// googletest builds a new fixture for each test, so settings, sessions and log entries do not
// carry over from one test to the next.
class ConnectTest : public testing::Test {
 protected:
  void Set(const char* key, const char* value) {
    harness_.store.Write(kApp, "Default", key, value);
  }
  void Connect(std::int32_t handle = 1) { harness_.plugin->IzMUDPlugin_OnConnect(handle); }
  // The argument is a slot index, not a session handle: handle 1 is the first session opened and
  // sits in slot 0. The reference lets a test change the state as well as read it.
  SessionSlot& Slot() { return harness_.plugin->slot(0); }
  // The welcome text that the log shows, without the author notice.
  std::string WelcomeLine(const std::vector<std::string>& log) {
    // Without the notice, find gives npos and substr keeps the whole entry. The cut also drops the
    // closing "] 14" of the log entry, which is why the tests check that ending on log[0] itself.
    return log.empty() ? "" : log.front().substr(0, log.front().find("\r\nVesk "));
  }
  PluginHarness harness_;
};

TEST_F(ConnectTest, GreetsDefinesTheAliasesAndSaves) {
  harness_.Open(1, 1);
  Connect();
  const std::vector<std::string> log = harness_.TakeLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(WelcomeLine(log),
            "ShowText session 1 [Korvath Communication Parser version 1.3.1 loaded. Click "
            "\x1b[1z<send hint='#veskoff' href='turnoffvesk'>here</send>\x1b[0z to unload for "
            "this session.");
  EXPECT_TRUE(log[0].ends_with("] 14"));
  // One line break stands between the welcome and the author notice. The dump notice adds a second
  // one in the next test.
  EXPECT_EQ(std::count(log[0].begin(), log[0].end(), '\n'), 1);
  EXPECT_EQ(log[1],
            "MakeAlias session 1 turnoffvesk [#say;#say Communication parsing turned off for this "
            "session, use #veskon or reconnect to re-enable.;#veskoff quiet] VeskPlugin");
  EXPECT_EQ(log[2],
            "MakeAlias session 1 turnonvesk [#say;#say Communication parsing turned on for this "
            "session, use #veskoff or reconnect to disable.;#veskon quiet] VeskPlugin");
  // Nothing was set beforehand, so these 27 keys come from the connect itself, which saves the
  // settings even when the store held none.
  EXPECT_EQ(harness_.store.SectionsOf(kApp).at("Default").size(), 27u);
  EXPECT_THAT(harness_.host.window_names(), ElementsAre("Vesk"));
  EXPECT_TRUE(Slot().ParsingActive);
  EXPECT_FALSE(Slot().PromptSeen);
}

TEST_F(ConnectTest, ADisabledProfileOffersTheOnLink) {
  Set("ParsingOnAtConnect", "0");
  Set("BufferDumpingEnabled", "1");
  harness_.Open(1, 1, nullptr);
  // Declares session 1 again after Open, with '/' as command character and '|' as separator. Both
  // show up in the alias text below, as in "/say|/say".
  harness_.host.DeclareSession({1, 1, std::nullopt, '/', '|'});
  Connect();
  const std::vector<std::string> log = harness_.TakeLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(WelcomeLine(log),
            "ShowText session 1 [Korvath Communication Parser version 1.3.1 <color "
            "red>disabled.</color> Click \x1b[1z<send hint='/veskon' "
            "href='turnonvesk'>here</send>\x1b[0z to enable for this session.\r\nText dumping "
            "enabled - use /veskdump to dump to a file you can send in.");
  EXPECT_EQ(std::count(log[0].begin(), log[0].end(), '\n'), 2);
  EXPECT_TRUE(
      log[0].ends_with("\r\nVesk filters your channels; type /veskdump after enabling "
                       "buffer dumping to report a fault.] 14"));
  EXPECT_TRUE(log[1].find("[/say|/say Communication parsing turned off") != std::string::npos);
  EXPECT_TRUE(log[1].ends_with("|/veskoff quiet] VeskPlugin"));
  // A profile that starts with the filter off opens no capture window, though both aliases are
  // still made so that the link can turn it on.
  EXPECT_TRUE(harness_.host.window_names().empty());
  EXPECT_FALSE(Slot().ParsingActive);
}

// The link's hint, the dump notice and the aliases name the session's own
// command character, whether the profile starts the filter on or off.
struct CommandCharCase {
  const char* parsing_on_at_connect;
  char command_char;
  const char* hint;
};

TEST(ConnectCommandCharTest, EveryCommandTheWelcomeNamesHasTheSessionsCharacter) {
  const CommandCharCase cases[] = {
      {"1", '/', "<send hint='/veskoff' href='turnoffvesk'>"},
      {"1", '!', "<send hint='!veskoff' href='turnoffvesk'>"},
      {"0", '/', "<send hint='/veskon' href='turnonvesk'>"},
      {"1", '#', "<send hint='#veskoff' href='turnoffvesk'>"},
  };
  for (const CommandCharCase& c : cases) {
    PluginHarness harness;
    harness.store.Write(kApp, "Default", "ParsingOnAtConnect", c.parsing_on_at_connect);
    // Dumping is on in each case because the "use ... veskdump to dump" sentence appears in the
    // welcome only then.
    harness.store.Write(kApp, "Default", "BufferDumpingEnabled", "1");
    harness.Open(1, 1);
    harness.host.DeclareSession({1, 1, std::nullopt, c.command_char, ';'});
    harness.plugin->IzMUDPlugin_OnConnect(1);
    const std::vector<std::string> log = harness.TakeLog();
    ASSERT_EQ(log.size(), 3u) << c.command_char;
    const std::string cmd(1, c.command_char);
    EXPECT_NE(log[0].find(c.hint), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("use " + cmd + "veskdump to dump"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("type " + cmd + "veskdump after"), std::string::npos) << log[0];
    // The '#' case is left out because its welcome rightly holds "#vesk". For the others this
    // catches a command character written as a literal.
    if (c.command_char != '#') {
      EXPECT_EQ(log[0].find("#vesk"), std::string::npos) << log[0];
    }
    EXPECT_TRUE(log[1].ends_with(";" + cmd + "veskoff quiet] VeskPlugin")) << log[1];
    EXPECT_TRUE(log[2].ends_with(";" + cmd + "veskon quiet] VeskPlugin")) << log[2];
  }
}

TEST_F(ConnectTest, LogsTheCaptureWindowToADatedFile) {
  // The host takes a backslash, as the dialog ends a directory, for a
  // directory separator.
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "vesk-logs";
  std::filesystem::create_directories(folder);
  // A file left by an earlier run could add its text to what is read back and compared at the end.
  std::filesystem::remove(folder / "Dec2226.txt");
  Set("SaveVeskToDisk", "1");
  Set("LogToDirectory", folder.string().c_str());
  Set("LogToFilename", "mmmddyy.TXT");
  // With this clock the pattern mmmddyy gives Dec, 22 and 26, hence Dec2226. It has to be set
  // before the connect, which forms the file name.
  harness_.host.SetClock({2026, 12, 22, 14, 5, 9});
  harness_.Open(1, 1);
  Connect();
  const std::vector<std::string> log = harness_.TakeLog();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[3], "CallCommand window Vesk 101 [" + folder.string() + "\\Dec2226.txt]");
  // The connect saves the settings in tidied form: the directory gains its closing backslash and
  // the file name loses its .TXT, while the date pattern stays unexpanded.
  EXPECT_EQ(harness_.store.Read(kApp, "Default", "LogToDirectory", ""), folder.string() + "\\");
  EXPECT_EQ(harness_.store.Read(kApp, "Default", "LogToFilename", ""), "mmmddyy");

  harness_.Mud(1, "> Bob narrates 'hi'\r\n> Ann chats 'yo'\r\n> ");
  // Binary mode keeps CR LF pairs as they are on Windows, so the comparison sees the bytes that
  // were written.
  std::ifstream file(folder / "Dec2226.txt", std::ios::binary);
  const std::string logged((std::istreambuf_iterator<char>(file)), {});
  EXPECT_EQ(logged, "\x1b[0mBob narrates 'hi'\r\nAnn chats 'yo'\r\n");
}

TEST_F(ConnectTest, AReconnectUndoesVeskoffAndStartsTheConnectionAfresh) {
  harness_.Open(1, 1);
  Connect();
  // Leaves a seen prompt and held-back text behind, so that the second connect has something to
  // clear.
  harness_.Mud(1, "> held");
  harness_.plugin->IzMUDPlugin_plugCommand(1, 90574, "quiet", "");
  // Set by hand to show the difference: the dump record outlives a reconnect, while the echo state
  // set below does not.
  Slot().DebugText = "<u>kept</u>";
  Slot().EchoOff = true;
  Connect();
  EXPECT_TRUE(Slot().ParsingActive);
  EXPECT_FALSE(Slot().PromptSeen);
  EXPECT_FALSE(Slot().EchoOff);
  EXPECT_EQ(Slot().HeldBackText, "");
  EXPECT_EQ(Slot().DebugText, "<u>kept</u>");
  EXPECT_EQ(harness_.TakeLog().size(), 6u);  // welcome and aliases, twice
}

// The typed line after the given chunks of the first connection, a
// reconnect (or one that stops early), and the given chunk of the second.
struct EchoCarryCase {
  const char* first_connection;
  bool reconnect_completes;
  const char* second_connection;
  const char* recorded;
};

// FF FB 01 is telnet's IAC WILL ECHO, by which the game takes over echoing, as for a passphrase.
// In the first case its bytes are split across the two connections: if the FF survived the
// reconnect, the FB 01 that follows would complete the command and "look" would be masked.
TEST_F(ConnectTest, TheEchoStateEndsWithTheConnection) {
  const EchoCarryCase cases[] = {
      // A lone IAC that ended the old connection does not make a command
      // of the new one's first characters.
      {"bye\xFF", true, "\xFB\x01 hello\r\n", "<u>look</u>"},
      {"Passphrase: \xFF\xFB\x01", true, "hello\r\n", "<u>look</u>"},
      // A connect that stops early keeps both, which errs on the side of
      // hiding what is typed.
      {"bye\xFF", false, "\xFB\x01 hello\r\n", "<u>********</u>"},
      {"Passphrase: \xFF\xFB\x01", false, "hello\r\n", "<u>********</u>"},
  };
  for (const EchoCarryCase& c : cases) {
    // Each case gets its own harness, since echo state left by one case would decide the next.
    PluginHarness harness;
    harness.Open(1, 1);
    harness.plugin->IzMUDPlugin_OnConnect(1);
    harness.Mud(1, c.first_connection);
    // With the session unlisted, the second connect ends at the failed lookup, before the echo
    // state is reset.
    if (!c.reconnect_completes) harness.host.UnlistSession(1);
    harness.plugin->IzMUDPlugin_OnConnect(1);
    harness.Mud(1, c.second_connection);
    std::string typed = "look";
    bool send = true;
    harness.plugin->IzMUDPlugin_UserInput(1, typed, send);
    // The mask has eight asterisks for the four letters of "look", so it does not give away the
    // length.
    EXPECT_EQ(harness.plugin->slot(0).DebugText, c.recorded)
        << testing::PrintToString(c.first_connection) << " " << c.reconnect_completes;
  }
}

TEST_F(ConnectTest, ASessionTheHostNoLongerListsIsAnInternalError) {
  harness_.Open(1, 1);
  harness_.Mud(1, "> held");
  harness_.host.UnlistSession(1);
  Connect();
  EXPECT_THAT(harness_.TakeLog(),
              ElementsAre("MessageBox [Korvath Communication Parser] [Internal error: unable to "
                          "get session by handle] critical"));
  // The held text is dropped even though the lookup fails, so that part of the reset does not
  // depend on finding the session.
  EXPECT_EQ(Slot().HeldBackText, "");
  EXPECT_TRUE(Slot().PromptSeen);  // the filter state is left as it was
}

TEST_F(ConnectTest, AFailingHostCallStopsTheConnect) {
  harness_.Open(1, 1);
  // The first alias fails, after the welcome text has been shown. The error passes through the
  // handler to the caller.
  harness_.failures.Fail("MakeAlias", FailureMode::Once);
  EXPECT_THROW(Connect(), HostError);
  const std::vector<std::string> log = harness_.TakeLog();
  ASSERT_EQ(log.size(), 1u);  // the welcome text only
  // The settings are saved after the aliases are made, so a failure there leaves the store
  // untouched.
  EXPECT_TRUE(harness_.store.SectionsOf(kApp).empty());
}

TEST_F(ConnectTest, AnUnlistedHandleGetsNothing) {
  // Handle 4 was never opened, and the connect passes over it in silence. A session that was
  // opened and then unlisted gets the internal error instead.
  Connect(4);
  EXPECT_TRUE(harness_.TakeLog().empty());
}

}  // namespace
}  // namespace vesk
