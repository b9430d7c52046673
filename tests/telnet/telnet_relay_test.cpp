// The telnet layer with the real plugin behind it, without sockets: every
// kind of telnet command around text that the filter gags, drops or holds
// back reaches the client in its place, once.
#include "telnet/telnet_relay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <string>
#include <vector>

#include "deflated.h"
#include "filter/chunk_filter.h"
#include "support/plugin_harness.h"
#include "support/test_random.h"

namespace vesk {
namespace {

constexpr std::int32_t kSession = 1;

const std::string kIacS = "\xFF";
const std::string kGa = "\xFF\xF9";
const std::string kEor = "\xFF\xEF";
const std::string kNop = "\xFF\xF1";
const std::string kWillGmcp = "\xFF\xFB\xC9";
const std::string kDoNaws = "\xFF\xFD\x1F";
const std::string kGmcp =
    "\xFF\xFA\xC9"
    "Char.Vitals {\"hp\": \"> 10\"}\r\nx\xFF\xF0";
const std::string kMssp = "\xFF\xFA\x46\x01NAME\x02Korvath\xFF\xF0";
const std::string kWillEcho = "\xFF\xFB\x01";
const std::string kWontEcho = "\xFF\xFC\x01";

// The plugin in the simulated host, its session's game text filtered
// through the relay.
class PluginBehind : public TelnetRelay::Host {
 public:
  PluginBehind() {
    harness_.Open(kSession, kSession);
    harness_.plugin->IzMUDPlugin_OpenThread(kSession, "test", "korvath.example", 4000);
    harness_.plugin->IzMUDPlugin_OnConnect(kSession);
  }

  void FilterGameText(std::string& text) override {
    harness_.plugin->IzMUDPlugin_MUDInput(kSession, text);
  }
  std::string_view HeldBackText() override {
    return harness_.plugin->slot(harness_.plugin->GetSessionSlot(kSession)).HeldBackText;
  }
  void ReleaseGameText(ReleaseKind kind, std::string& text) override {
    harness_.plugin->IzMUDPlugin_ReleaseHeldBackText(kSession, kind, text);
  }
  void TypedLine(const std::string& line) override { typed.push_back(line); }
  void Warn(const std::string& message) override { warnings.push_back(message); }

  const SessionSlot& slot() {
    return harness_.plugin->slot(harness_.plugin->GetSessionSlot(kSession));
  }

  std::vector<std::string> typed;
  std::vector<std::string> warnings;

 private:
  PluginHarness harness_;
};

struct RelayCase {
  const char* name;
  std::string server;  // what the game sends after its first prompt
  std::string client;  // what the client gets for it
};
void PrintTo(const RelayCase& item, std::ostream* out) { *out << item.name; }

class TelnetRelayTest : public ::testing::TestWithParam<RelayCase> {
 protected:
  // The session has seen its first prompt, so the filter is at work.
  std::string Started() {
    relay_.FromServer("> ");
    std::string shown = relay_.client_output();
    relay_.client_output().clear();
    return shown;
  }

  PluginBehind plugin_;
  TelnetRelay relay_{plugin_};
};

TEST_P(TelnetRelayTest, CommandsKeepTheirPlaceAroundTheFilteredText) {
  EXPECT_EQ(Started(), "> ");
  relay_.FromServer(GetParam().server);
  EXPECT_EQ(relay_.client_output(), GetParam().client);
}

TEST_P(TelnetRelayTest, AnySplitOfTheStreamGivesTheSameClientStream) {
  Started();
  const std::string& server = GetParam().server;
  for (std::size_t split = 1; split < server.size(); ++split) {
    PluginBehind plugin;
    TelnetRelay relay(plugin);
    relay.FromServer("> ");
    relay.client_output().clear();
    relay.FromServer(server.substr(0, split));
    relay.FromServer(server.substr(split));
    EXPECT_EQ(relay.client_output(), GetParam().client) << "split at " << split;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, TelnetRelayTest,
    ::testing::Values(
        RelayCase{"GaAfterPrompt", "a line\r\n> " + kGa, "a line\r\n> " + kGa},
        RelayCase{"EorAfterPrompt", "a line\r\n> " + kEor, "a line\r\n> " + kEor},
        RelayCase{"NegotiationBeforeText", kWillGmcp + "a\r\n> ", kWillGmcp + "a\r\n> "},
        // A subnegotiation is no text: it goes ahead of the text held back.
        RelayCase{"SubnegotiationBetweenLines", "a\r\n" + kGmcp + "b\r\n> ",
                  kGmcp + "a\r\nb\r\n> "},
        RelayCase{"AfterAGaggedLine", "Ann chats 'hi'\r\n" + kNop + "b\r\n> ", kNop + "b\r\n> "},
        RelayCase{"BeforeAGaggedLine", "a\r\n" + kNop + "Ann chats 'hi'\r\n> ",
                  "a\r\n" + kNop + "> "},
        RelayCase{"SubnegotiationBeforeAGaggedLine", "a\r\n" + kMssp + "Ann chats 'hi'\r\n> ",
                  kMssp + "a\r\n> "},
        RelayCase{"AroundADroppedPrompt", "Ann chats 'hi'\r\n" + kNop + "> " + kGa, kNop + kGa},
        RelayCase{"InsideHeldBackText", "partial" + kNop + " line\r\n> ",
                  "partial" + kNop + " line\r\n> "},
        RelayCase{"BetweenLinesEndedByLf", "a\n" + kNop + "b\nc\n> ",
                  "a\r\n" + kNop + "b\r\nc\r\n> "},
        RelayCase{"DoubledIacIsText", "caf\xFF\xFF\r\n> ", "caf\xFF\xFF\r\n> "},
        RelayCase{"EchoOnceInPlace", "Passphrase: " + kWillEcho + "\r\n" + kWontEcho + "\r\n> ",
                  "Passphrase: " + kWillEcho + "\r\n" + kWontEcho + "\r\n> "},
        RelayCase{"EchoAroundGaAndAPrompt",
                  "a\r\nBb> " + kGa + kWillEcho + " " + kWontEcho + "\n\nb\r\n> ",
                  "a\r\nBb> " + kGa + kWillEcho + " " + kWontEcho + "\r\n\r\nb\r\n> "},
        RelayCase{"EchoGivenBackThenHiddenAgain",
                  "a\r\n" + kWontEcho + "Passphrase: " + kWillEcho + "\r\n> ",
                  "a\r\n" + kWontEcho + "Passphrase: " + kWillEcho + "\r\n> "},
        RelayCase{"EchoInsideHeldBackText", "partial" + kWillEcho + " line\r\n> ",
                  "partial" + kWillEcho + " line\r\n> "},
        // The game's prompt marks end its text: what was held is decided.
        RelayCase{"GaEndsAnUnknownPrompt", "Name? " + kGa, "Name? " + kGa},
        RelayCase{"GaAfterAHeldLine", "a line\r\n" + kGa, "a line\r\n" + kGa},
        RelayCase{"GaAfterACommandInHeldText", "a\r\n" + kNop + "Name? " + kGa,
                  "a\r\n" + kNop + "Name? " + kGa},
        RelayCase{"EorDropsAPromptAfterGaggedLines", "Ann chats 'hi'\r\n" + kNop + "Name? " + kEor,
                  kNop + kEor},
        RelayCase{"EchoAroundAGaggedLine",
                  kWillEcho + "\r\nAnn chats 'hi'\r\n" + kWontEcho + "\r\n> ",
                  kWillEcho + "\r\n" + kWontEcho + "\r\n> "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TelnetRelayFilterTest, SeesDoubledIacAsOneCharacterAndNoSubnegotiation) {
  PluginBehind plugin;
  TelnetRelay relay(plugin);
  // No ">" has come yet, except inside a subnegotiation: the filter waits.
  relay.FromServer(kGmcp + "Ann chats 'hi'\r\n");
  EXPECT_FALSE(plugin.slot().PromptSeen);
  EXPECT_EQ(relay.client_output(), kGmcp + "Ann chats 'hi'\r\n");
  relay.FromServer("x\xFF\xFFy");
  EXPECT_EQ(relay.client_output(), kGmcp + "Ann chats 'hi'\r\nx\xFF\xFFy");
}

TEST(TelnetRelayFilterTest, ALargeSubnegotiationPassesByteForByte) {
  PluginBehind plugin;
  TelnetRelay relay(plugin);
  relay.FromServer("> ");
  // A 20 KB inventory, an escaped IAC in it.
  const std::string large = "\xFF\xFA\xC9" + std::string(20000, 'x') + "\xFF\xFF\xFF\xF0";
  relay.FromServer("a\r\n" + large + "b\r\n> ");
  EXPECT_EQ(relay.client_output(), "> " + large + "a\r\nb\r\n> ");
  EXPECT_TRUE(plugin.warnings.empty());
}

TEST(TelnetRelayFilterTest, ASubnegotiationOverTheBoundIsDroppedWholeAndSaid) {
  PluginBehind plugin;
  TelnetRelay relay(plugin);
  relay.FromServer("> ");
  relay.client_output().clear();
  relay.FromServer("\xFF\xFA\xC9");
  const std::string block(std::size_t{1} << 16, 'x');
  for (std::size_t sent = 0; sent <= kMaxSubnegotiation; sent += block.size()) {
    relay.FromServer(block);
  }
  relay.FromServer("\xFF\xF0" + kGmcp + "b\r\n> ");
  EXPECT_EQ(relay.client_output(), kGmcp + "b\r\n> ");
  EXPECT_EQ(plugin.warnings.size(), 1U);
}

TEST(TelnetRelayFilterTest, EchoCommandsReachTheFilterInItsText) {
  PluginBehind plugin;
  TelnetRelay relay(plugin);
  relay.FromServer("> Passphrase: " + kWillEcho);
  EXPECT_TRUE(plugin.slot().EchoOff);
  relay.FromServer(kWontEcho + "\r\n");
  EXPECT_FALSE(plugin.slot().EchoOff);
}

const std::string kWillCompress = "\xFF\xFB\x56";
const std::string kDoCompress = "\xFF\xFD\x56";
const std::string kStartCompress = "\xFF\xFA\x56\xFF\xF0";

TEST(TelnetRelayCompressionTest, InflatesAStreamThatStartsMidChunk) {
  PluginBehind plugin;
  TelnetRelay relay(plugin);
  relay.FromServer(kWillCompress);
  EXPECT_EQ(relay.server_output(), kDoCompress);
  EXPECT_EQ(relay.client_output(), "");
  // A repeated offer is answered no more: one DO per option.
  relay.FromServer(kWillCompress + kWillCompress);
  EXPECT_EQ(relay.server_output(), kDoCompress);
  EXPECT_EQ(relay.client_output(), "");
  const std::string compressed = Deflated("b\r\nAnn chats 'hi'\r\n> " + kGa);
  const std::string stream = "> a\r\n" + kStartCompress + compressed;
  // Cut anywhere, the compressed part included.
  for (std::size_t split = 1; split < stream.size(); split += 3) {
    PluginBehind each;
    TelnetRelay cut(each);
    cut.FromServer(kWillCompress);
    cut.FromServer(stream.substr(0, split));
    cut.FromServer(stream.substr(split));
    EXPECT_EQ(cut.client_output(), "> a\r\nb\r\n> " + kGa) << "split at " << split;
    EXPECT_FALSE(cut.failure());
  }
}

TEST(TelnetRelayCompressionTest, ReadsOnAfterTheStreamEndsAndRestarts) {
  // A subnegotiation broken by IAC NUL inside the stream (once fatal to the
  // proxy), text after the stream's end in the same write, and a restart,
  // as a game sends at a reboot; cut anywhere.
  const std::string inside("a\r\nhello\xFF\xFA\x27\x00\xFF\x00world\xFF\xF0", 21);
  const std::string stream = kWillCompress + "> " + kStartCompress +
                             DeflatedToEnd(inside + "b\r\n> ") + "c\r\n> " + kStartCompress +
                             Deflated("d\r\n> " + kGa);
  const std::string subnegotiation("\xFF\xFA\x27\x00\xFF\xFF\x00world\xFF\xF0", 14);
  for (std::size_t split = 0; split < stream.size(); ++split) {
    PluginBehind each;
    TelnetRelay cut(each);
    cut.FromServer(stream.substr(0, split));
    while (cut.server_pending()) cut.ContinueFromServer();
    cut.FromServer(stream.substr(split));
    while (cut.server_pending()) cut.ContinueFromServer();
    EXPECT_FALSE(cut.failure()) << "split at " << split;
    std::string shown = cut.client_output();
    const std::size_t at = shown.find(subnegotiation);
    ASSERT_NE(at, std::string::npos) << "split at " << split;
    shown.erase(at, subnegotiation.size());
    EXPECT_EQ(shown, "> a\r\nhellob\r\n> c\r\n> d\r\n> " + kGa) << "split at " << split;
  }
}

TEST(TelnetRelayCompressionTest, ABrokenStreamFailsWithoutGarbage) {
  PluginBehind plugin;
  TelnetRelay relay(plugin);
  relay.FromServer(kWillCompress + "> a\r\n" + kStartCompress + "this is not deflated at all");
  ASSERT_TRUE(relay.failure());
  EXPECT_NE(relay.failure()->find("compressed"), std::string::npos);
  EXPECT_EQ(relay.client_output(), "> ");
  relay.FromServer("more");
  EXPECT_EQ(relay.client_output(), "> ");
}

// The client's side needs no filter.
class TypedLines : public TelnetRelay::Host {
 public:
  void FilterGameText(std::string& /*text*/) override {}
  std::string_view HeldBackText() override { return {}; }
  void TypedLine(const std::string& line) override { lines.push_back(line); }
  void Warn(const std::string& message) override { warnings.push_back(message); }
  std::vector<std::string> lines;
  std::vector<std::string> warnings;
};

TEST(TelnetRelayClientTest, EndsLinesAtCrLfLfAndCrNul) {
  TypedLines host;
  TelnetRelay relay(host);
  relay.FromClient("look\r\nsay hi\nsc");
  relay.FromClient("ore\r");
  relay.FromClient(std::string("\0", 1) + "\r\n");
  EXPECT_EQ(host.lines, (std::vector<std::string>{"look", "say hi", "score", ""}));
  EXPECT_EQ(relay.server_output(), "");
}

// A host whose clock the test moves.
class ClockedLines : public TypedLines {
 public:
  std::chrono::steady_clock::time_point Now() override { return now; }
  std::chrono::steady_clock::time_point now{};
};

TEST(TelnetRelayEchoTest, ATypedLineCountsAsHiddenUntilTheClientHasItsEchoBack) {
  ClockedLines host;
  TelnetRelay relay(host);
  EXPECT_FALSE(relay.TypingHidden());
  relay.FromServer("Passphrase: " + kWillEcho);
  EXPECT_TRUE(relay.TypingHidden());
  // The game gives the echo back; the client may still hide what it types
  // until it has read that and answered.
  relay.FromServer(kWontEcho + "\r\n> ");
  host.now += std::chrono::milliseconds(500);
  EXPECT_TRUE(relay.TypingHidden());
  relay.FromClient("\xFF\xFE\x01");  // DONT ECHO: the client echoes again
  EXPECT_FALSE(relay.TypingHidden());

  // A client that does not answer: a grace after the WONT ECHO went out.
  relay.FromServer("Passphrase: " + kWillEcho + kWontEcho);
  host.now += TelnetRelay::kEchoGrace - std::chrono::milliseconds(1);
  EXPECT_TRUE(relay.TypingHidden());
  host.now += std::chrono::milliseconds(1);
  EXPECT_FALSE(relay.TypingHidden());
}

struct OwnLineCase {
  const char* name;
  std::string from_server;
  std::string typed;
  std::string then_server;  // the game's text after the host's line
  std::string shown;        // the client's stream from the server's text on
  std::string after_pause;  // and once the game has paused
};
void PrintTo(const OwnLineCase& item, std::ostream* out) { *out << item.name; }

class TelnetRelayOwnLineTest : public ::testing::TestWithParam<OwnLineCase> {};

TEST_P(TelnetRelayOwnLineTest, AHostLineStartsALineOfItsOwnAndNeverGoesInsideOne) {
  TypedLines host;
  TelnetRelay relay(host);
  relay.FromServer(GetParam().from_server);
  relay.FromClient(GetParam().typed);
  relay.ShowLineToClient("[note]");
  relay.FromServer(GetParam().then_server);
  EXPECT_EQ(relay.client_output(), GetParam().shown);
  EXPECT_EQ(relay.messages_waiting(), GetParam().shown != GetParam().after_pause);
  relay.ReleaseMessages();
  EXPECT_EQ(relay.client_output(), GetParam().after_pause);
  EXPECT_FALSE(relay.messages_waiting());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TelnetRelayOwnLineTest,
    ::testing::Values(
        OwnLineCase{"AfterALine", "a\r\n", "", "", "a\r\n[note]\r\n", "a\r\n[note]\r\n"},
        OwnLineCase{"AfterAGaPrompt", "> " + kGa, "", "", "> " + kGa + "\r\n[note]\r\n",
                    "> " + kGa + "\r\n[note]\r\n"},
        OwnLineCase{"AfterAnEorPrompt", "> " + kEor, "look\r\n", "", "> " + kEor + "\r\n[note]\r\n",
                    "> " + kEor + "\r\n[note]\r\n"},
        // The player's own line end counts for nothing: a client may keep
        // what is typed apart from the game's text.
        OwnLineCase{"AfterAPromptWhateverWasTyped", "MV:Fresh > ", "look\r\n", "", "MV:Fresh > ",
                    "MV:Fresh > \r\n[note]\r\n"},
        OwnLineCase{"AfterAPromptThatTheGameMarksLater", "> ", "", kGa,
                    "> " + kGa + "\r\n[note]\r\n", "> " + kGa + "\r\n[note]\r\n"},
        OwnLineCase{"AfterAPassphrasePrompt", "Passphrase: " + kWillEcho, "secret\r\n", "",
                    "Passphrase: " + kWillEcho, "Passphrase: " + kWillEcho + "\r\n[note]\r\n"},
        OwnLineCase{"AfterALineAndAnEchoCommand", "ok\r\n" + kWontEcho, "", "",
                    "ok\r\n" + kWontEcho + "[note]\r\n", "ok\r\n" + kWontEcho + "[note]\r\n"},
        OwnLineCase{"AfterAColourReset", "\x1b[32mgreen\r\n\x1b[0m", "", "",
                    "\x1b[32mgreen\r\n\x1b[0m[note]\r\n", "\x1b[32mgreen\r\n\x1b[0m[note]\r\n"},
        // A line that arrives in pieces is not cut: the line waits for its end.
        OwnLineCase{"ALineInPieces", "a small w", "", "ooden torch\r\nis here",
                    "a small wooden torch\r\n[note]\r\nis here",
                    "a small wooden torch\r\n[note]\r\nis here"},
        OwnLineCase{"ALineInPiecesEndedByLfCr", "a small w", "", "ooden torch\n\ris here",
                    "a small wooden torch\n\r[note]\r\nis here",
                    "a small wooden torch\n\r[note]\r\nis here"},
        OwnLineCase{"ALineInPiecesAndAPause", "a small w", "", "ooden", "a small wooden",
                    "a small wooden\r\n[note]\r\n"},
        OwnLineCase{"BetweenTheCrAndTheLfOfALineEnd", "a\r", "", "\nb", "a\r\n[note]\r\nb",
                    "a\r\n[note]\r\nb"},
        OwnLineCase{"AfterALoneCrLineEnd", "a\r", "", "b\r\n", "a\r\n[note]\r\nb\r\n",
                    "a\r\n[note]\r\nb\r\n"},
        OwnLineCase{"AfterALoneCrAndAPause", "a\r", "", "", "a\r", "a\r\n[note]\r\n"},
        OwnLineCase{"AfterAPromptAndTelnetCommands", "> ", "", kGmcp + kNop, "> " + kGmcp + kNop,
                    "> " + kGmcp + kNop + "\r\n[note]\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TelnetRelayOwnLineTest, OnceTheGameHasClosedNothingWaits) {
  TypedLines host;
  TelnetRelay relay(host);
  relay.FromServer("a small w");
  relay.ShowLineToClient("[note]");
  EXPECT_TRUE(relay.messages_waiting());
  relay.FlushCommands();
  EXPECT_EQ(relay.client_output(), "a small w\r\n[note]\r\n");
  relay.ShowLineToClient("[closed]");
  EXPECT_EQ(relay.client_output(), "a small w\r\n[note]\r\n[closed]\r\n");
  // A game connected again has its lines kept whole as well.
  relay.ServerEnded();
  relay.client_output().clear();
  relay.FromServer("a small w");
  relay.ShowLineToClient("[again]");
  relay.FromServer("ooden torch\r\n");
  EXPECT_EQ(relay.client_output(), "a small wooden torch\r\n[again]\r\n");
}

// A game that comes back negotiates with a client that has every option off
// again: by the Q method a client does not answer an offer for an option that
// is on already.
TEST(TelnetRelayReconnectTest, OptionsAgreedWithTheGameStartOverWithTheNext) {
  TypedLines host;
  TelnetRelay relay(host);
  const std::string do_gmcp = "\xFF\xFD\xC9";
  const std::string dont_gmcp = "\xFF\xFE\xC9";
  const std::string will_naws = "\xFF\xFB\x1F";
  // GMCP on the game's side, NAWS on the client's, and SGA refused.
  relay.FromServer(kWillGmcp + kDoNaws + "\xFF\xFB\x03");
  relay.FromClient(do_gmcp + will_naws + "\xFF\xFE\x03");
  relay.server_output().clear();
  relay.client_output().clear();
  relay.ServerEnded();
  EXPECT_EQ(relay.client_output(), "\xFF\xFE\x1F\xFF\xFC\xC9");  // DONT NAWS, WONT GMCP
  // Its acknowledgements are for the game that went; what it says after
  // them is not.
  relay.FromClient(dont_gmcp + "\xFF\xFC\x1F" + dont_gmcp);
  EXPECT_EQ(relay.server_output(), dont_gmcp);
  relay.server_output().clear();
  relay.client_output().clear();
  relay.FromServer(kWillGmcp + kDoNaws);
  EXPECT_EQ(relay.client_output(), kWillGmcp + kDoNaws);
  relay.FromClient(do_gmcp + will_naws);
  EXPECT_EQ(relay.server_output(), do_gmcp + will_naws);
  // A client that agrees to the next game's offer without acknowledging
  // first has its agreement passed on.
  relay.server_output().clear();
  relay.ServerEnded();
  relay.FromServer(kWillGmcp);
  relay.FromClient(do_gmcp);
  EXPECT_EQ(relay.server_output(), do_gmcp);
}

TEST(TelnetRelayClientTest, PassesCommandsToTheServerIntact) {
  TypedLines host;
  TelnetRelay relay(host);
  const std::string naws("\xFF\xFA\x1F\x00\x50\x00\xFF\xFF\xFF\xF0", 10);
  const std::string ttype("\xFF\xFA\x18\x00xterm\xFF\xF0", 11);
  relay.FromClient(std::string(naws, 0, 3));
  relay.FromClient(naws.substr(3) + ttype + kDoNaws + "\xFF\xFD\x56" + "\xFF\xF4");
  EXPECT_EQ(relay.server_output(), naws + ttype + kDoNaws + "\xFF\xF4");
  EXPECT_FALSE(relay.client_speaks_mxp());
  relay.FromClient("\xFF\xFD\x5B");
  EXPECT_TRUE(relay.client_speaks_mxp());
}

TEST(TelnetRelayClientTest, TypedIacIsTextAndGoesOutDoubled) {
  TypedLines host;
  TelnetRelay relay(host);
  relay.FromClient("caf\xFF\xFF\r\n");
  ASSERT_EQ(host.lines, std::vector<std::string>{"caf\xFF"});
  relay.SendLineToServer(host.lines.front());
  EXPECT_EQ(relay.server_output(), "caf\xFF\xFF\r\n");
}

TEST(TelnetRelayClientTest, ARawIacThatStartsNoCommandIsTextInItsPlace) {
  TypedLines host;
  TelnetRelay relay(host);
  // 0xFF then a letter, and 0xFF at the end of the line: no telnet commands.
  relay.FromClient("caf\xFF\xE9 ok\r\nsay \xFF");
  relay.FromClient("\r\n");
  ASSERT_EQ(host.lines, (std::vector<std::string>{"caf\xFF\xE9 ok", "say \xFF"}));
  EXPECT_EQ(relay.server_output(), "");
  for (const std::string& line : host.lines) relay.SendLineToServer(line);
  EXPECT_EQ(relay.server_output(), "caf\xFF\xFF\xE9 ok\r\nsay \xFF\xFF\r\n");
}

TEST(TelnetRelayClientTest, AStartOfCompressionFromTheClientIsDroppedAndSaid) {
  TypedLines host;
  TelnetRelay relay(host);
  // The client was never offered compression; what follows is plain.
  relay.FromClient("look\r\n" + kStartCompress + "say hi\r\n");
  relay.FromClient("score\r\n");
  EXPECT_EQ(host.lines, (std::vector<std::string>{"look", "say hi", "score"}));
  EXPECT_EQ(relay.server_output(), "");
  ASSERT_EQ(host.warnings.size(), 1U);
  EXPECT_NE(host.warnings[0].find("compression"), std::string::npos) << host.warnings[0];
}

TEST(TelnetRelayClientTest, CutsAnEndlessLineAndSaysSo) {
  TypedLines host;
  TelnetRelay relay(host);
  const std::string chunk(1000, 'x');
  for (int i = 0; i < 100; ++i) relay.FromClient(chunk);
  // Told once, while the line is still coming, and nothing of it sent yet.
  const std::string told =
      "vesk proxy: the line you are typing is longer than 8192 characters; it is cut there.\r\n";
  EXPECT_EQ(relay.client_output(), told);
  EXPECT_TRUE(host.lines.empty());
  relay.FromClient("\r\nlook\r\n" + chunk + "\r\n");
  ASSERT_EQ(host.lines.size(), 3U);
  EXPECT_EQ(host.lines[0], std::string(kMaxTypedLine, 'x'));
  EXPECT_EQ(host.lines[1], "look");
  EXPECT_EQ(host.lines[2], chunk);
  EXPECT_EQ(relay.client_output(), told);
}

// The colour resets that gagged coloured lines leave depend on where the
// chunks end; everything else does not.
std::string WithoutColourResets(std::string text) {
  for (std::size_t at = text.find("\x1b[0m"); at != std::string::npos;
       at = text.find("\x1b[0m", at)) {
    text.erase(at, 4);
  }
  return text;
}

// Generated game streams of lines (CR LF or LF ended, gagged or not,
// prompts) with commands between them, cut at random: the client gets every
// command once and in order, and the text the filter gives for the same
// text, with what a prompt mark lets go of in front of the mark.
TEST(TelnetRelayGeneratedTest, EveryCommandOnceInOrderAndTheFiltersText) {
  static const char* const kLines[] = {"You see a rat.",
                                       "Ann chats 'hi'",
                                       "Bob says 'yo'",
                                       "\x1b[32mAnn narrates 'news'\x1b[0m",
                                       "",
                                       "> ",
                                       "* HP:Healthy > "};
  static const char* const kEnds[] = {"\r\n", "\r\n", "\n"};
  const std::vector<std::string> kCommands = {kGa, kNop, kWillGmcp, kGmcp, kMssp, kEor};
  // Subnegotiations go out at once, ahead of text held back; the rest wait
  // for the text in front of them.
  const auto is_subnegotiation = [](const std::string& command) {
    return command.starts_with("\xFF\xFA");
  };
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    TestRandom random(seed);
    std::string game = "> ";
    std::vector<std::string> sent;
    std::vector<std::string> text_pieces{"> "};
    for (int line = 0; line < 60; ++line) {
      std::string text = kLines[random.Next() % std::size(kLines)];
      if (!text.ends_with("> ")) text += kEnds[random.Next() % std::size(kEnds)];
      game += text;
      text_pieces.back() += text;
      if (random.Next() % 3 == 0) {
        sent.push_back(kCommands[random.Next() % kCommands.size()]);
        game += sent.back();
        text_pieces.emplace_back();
      }
    }
    PluginBehind plugin;
    TelnetRelay relay(plugin);
    for (std::size_t at = 0; at < game.size();) {
      const std::size_t length = 1 + random.Next() % 40;
      relay.FromServer(game.substr(at, length));
      at += length;
    }
    relay.FlushCommands();
    const std::string& client = relay.client_output();

    // The commands, in order, the text between them, and how much text came
    // before each.
    std::vector<std::string> got;
    std::vector<std::size_t> text_before;
    std::string text;
    for (std::size_t at = 0; at < client.size();) {
      bool found = false;
      for (const std::string& command : kCommands) {
        if (client.compare(at, command.size(), command) == 0) {
          got.push_back(command);
          text_before.push_back(WithoutColourResets(text).size());
          at += command.size();
          found = true;
          break;
        }
      }
      if (!found) text += client[at++];
    }
    // Each kind in order, and every command once.
    const auto only = [&](const std::vector<std::string>& commands, bool subnegotiations) {
      std::vector<std::string> kept;
      for (const std::string& command : commands) {
        if (is_subnegotiation(command) == subnegotiations) kept.push_back(command);
      }
      return kept;
    };
    EXPECT_EQ(only(got, false), only(sent, false)) << "seed " << seed;
    EXPECT_EQ(only(got, true), only(sent, true)) << "seed " << seed;

    // A command comes after all that the filter had shown of the text in
    // front of it; a subnegotiation never after text that followed it.
    PluginBehind reference;
    std::string expected;
    std::vector<std::size_t> shown_before;
    for (std::size_t piece = 0; piece < text_pieces.size(); ++piece) {
      std::string shown = text_pieces[piece];
      if (!shown.empty()) reference.FilterGameText(shown);
      expected += shown;
      // A prompt mark ends the text in front of it.
      if (piece < sent.size() && (sent[piece] == kGa || sent[piece] == kEor)) {
        std::string released;
        reference.ReleaseGameText(ReleaseKind::kPromptEnd, released);
        expected += released;
      }
      shown_before.push_back(WithoutColourResets(expected).size());
    }
    std::vector<std::size_t> got_before[2];
    std::vector<std::size_t> sent_before[2];
    for (std::size_t i = 0; i < got.size(); ++i) {
      got_before[is_subnegotiation(got[i]) ? 1 : 0].push_back(text_before[i]);
    }
    for (std::size_t i = 0; i < sent.size(); ++i) {
      sent_before[is_subnegotiation(sent[i]) ? 1 : 0].push_back(shown_before[i]);
    }
    for (std::size_t i = 0; i < got_before[0].size() && i < sent_before[0].size(); ++i) {
      EXPECT_GE(got_before[0][i], sent_before[0][i]) << "seed " << seed << ", command " << i;
    }
    for (std::size_t i = 0; i < got_before[1].size() && i < sent_before[1].size(); ++i) {
      EXPECT_LE(got_before[1][i], sent_before[1][i]) << "seed " << seed << ", subnegotiation " << i;
    }
    EXPECT_EQ(WithoutColourResets(text), WithoutColourResets(expected)) << "seed " << seed;
  }
}

// Bytes of any kind from either peer, telnet commands and their pieces
// among them: the relay never fails on them, the stream stays readable, and
// what it holds for the next read stays bounded.
TEST(TelnetRelayHostileTest, AnyBytesFromEitherPeerAreTakenInStride) {
  static const char* const kPieces[] = {
      "\xFF",         "\xFF\xFA",     "\xFF\xF0",     "\xFF\xFB\x01",
      "\xFF\xFC\x01", "\xFF\xFD\x5B", "\xFF\xFE\x5B", "\xFF\xFB\x5B",
      "\xFF\xFC\x5B", "\r",           "\n",           ">",
      "\x1b[",        "Ann chats '",  "\0",           "text "};
  for (std::uint64_t seed = 1; seed <= 8; ++seed) {
    TestRandom random(seed);
    PluginBehind plugin;
    TelnetRelay relay(plugin);
    // Half of them as the live proxy has them, having offered MXP.
    if (seed % 2 == 0) relay.OfferMxp();
    for (int round = 0; round < 200; ++round) {
      std::string bytes;
      for (std::size_t n = random.Next() % 64; n > 0; --n) {
        if (random.Next() % 3 == 0) {
          bytes += kPieces[random.Next() % std::size(kPieces)];
        } else {
          bytes += static_cast<char>(random.Next() % 256);
        }
      }
      if (round % 2 == 0) {
        relay.FromServer(bytes);
      } else {
        relay.FromClient(bytes);
      }
      relay.client_output().clear();
      relay.server_output().clear();
    }
    relay.FlushCommands();
    EXPECT_LE(plugin.slot().HeldBackText.size(), kMaxHeldBackText + 64);
  }
}

}  // namespace
}  // namespace vesk
