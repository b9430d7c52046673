// The live host end to end over loopback: a game server started by the test,
// the proxy, and clients, every wait bounded.
#include "proxy/proxy_server.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "filter/chunk_filter.h"
#include "host/doubles/memory_settings_store.h"
#include "loopback_client.h"
#include "plugin/vesk_plugin.h"
#include "proxy/capture_recorder.h"
#include "proxy/reconnect_pause.h"
#include "settings/settings_form.h"
#include "support/plugin_harness.h"
#include "telnet/command_queue.h"
#include "telnet/deflated.h"

namespace vesk {
namespace {

using namespace std::string_literals;
using testing::LoopbackClient;
using testing::SilentClient;
using testing::WaitFor;

// Runs the proxy's server and host inside the test process, between a game server and clients on
// loopback. The fixture builds a fresh host and server for each test, and TearDown shuts the
// server down and waits until it is idle. Connect() returns a client that already has its welcome;
// many tests note the length received so far and compare only what follows. Messages, reports and
// captured text are collected in the fixture. The parameterised suites derive from the same
// fixture and differ in who closes, what was shown before a message, or how the client answers
// MXP.
const std::string kGa = "\xFF\xF9";
// What every client is sent first: the proxy's offer of MXP.
const std::string kMxpOffer = "\xFF\xFB\x5B";
// The payload holds "> ", the same two characters as the game's prompt, yet has to come through as
// part of one command.
const std::string kGmcp =
    "\xFF\xFA\xC9"
    "Room.Info {\"exits\": \"n > s\"}\xFF\xF0";
const std::string kLimitWarning =
    "[Korvath Communication Parser] Open window limit exceeded for Korvath Communication Parser "
    "plugin. Functionality cannot be assured until extra windows are closed.\r\n";

// A loopback port that was free a moment ago and has nothing listening on
// it now: a game that cannot be reached.
quint16 ClosedPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

// The game: takes connections and keeps them, in order.
class GameServer {
 public:
  GameServer() {
    // Above the 51 connections of the largest test; Qt's default is 30.
    server_.setMaxPendingConnections(1000);
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        auto peer = std::make_unique<Peer>();
        peer->socket = socket;
        Peer* raw = peer.get();
        // The handler keeps a pointer to the Peer itself. That stays valid while peers_ grows,
        // because the vector moves only the owning pointers.
        QObject::connect(socket, &QTcpSocket::readyRead, [raw] {
          const QByteArray data = raw->socket->readAll();
          raw->received.append(data.constData(), static_cast<std::size_t>(data.size()));
        });
        peers_.push_back(std::move(peer));
      }
    });
  }

  // The socket is owned by the server that accepted it; a Peer only refers to it.
  struct Peer {
    QTcpSocket* socket = nullptr;
    std::string received;
    // Passes the length along, so zero bytes in telnet commands are sent too.
    void Send(const std::string& text) const {
      socket->write(text.data(), static_cast<qint64>(text.size()));
    }
  };

  quint16 port() const { return server_.serverPort(); }
  bool WaitPeers(std::size_t count) {
    return WaitFor([&] { return peers_.size() >= count; });
  }
  // Peers are numbered from 0 in the order in which their connections arrived, so a test has to
  // connect its clients one after the other to know which is which.
  Peer& peer(std::size_t index) { return *peers_.at(index); }
  std::size_t peer_count() const { return peers_.size(); }

 private:
  QTcpServer server_;
  std::vector<std::unique_ptr<Peer>> peers_;
};

// Message boxes recorded; the settings dialog a modal loop of its own for a
// while, as a display's dialog is.
class ModalUserInterface final : public UserInterface {
 public:
  void ShowMessage(const std::string& /*title*/, const std::string& text,
                   MessageIcon /*icon*/) override {
    messages.push_back(text);
  }
  // Without during_dialog the form is shown and closed at once. With it a nested event loop runs
  // for dialog_ms, 400 by default, and the action comes at half of that, which leaves 200 ms in
  // which an event that was not held would show.
  void ShowSettingsDialog(Settings& form) override {
    form.Show();
    if (during_dialog) {
      QEventLoop loop;
      QTimer::singleShot(dialog_ms, &loop, &QEventLoop::quit);
      QTimer::singleShot(dialog_ms / 2, during_dialog);
      loop.exec();
      // Called before the form closes, so it sees the state while the dialog still counts as open.
      if (at_dialog_end) at_dialog_end();
    }
    form.RequestClose();
    // Counted last: a test that waits for dialogs to reach 1 knows that both callbacks are done.
    ++dialogs;
  }

  std::vector<std::string> messages;
  std::function<void()> during_dialog;
  std::function<void()> at_dialog_end;
  int dialog_ms = 400;
  int dialogs = 0;
};

class NoDumps final : public DumpFileWriter {
 public:
  void WriteFile(const std::string& /*name*/, const std::string& /*content*/) override {}
};

// The form for a client without MXP, where the link is plain text. It stops before the colour
// reset and the line end, so it serves as a beginning to compare with.
std::string WelcomeLine() {
  return "\x1b[1;36mKorvath Communication Parser version 1.3.1 loaded. Click here (#veskoff) to "
         "unload for this session.";
}

class ProxyServerTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(game_.port()); }

  void Start(quint16 game_port) {
    server_.reset();  // it refers to the host
    host_ = std::make_unique<ProxyHost>(
        ProxyHostConfig{LoadCommandDefinitions(VESK_COMMAND_FILE), '#', std::nullopt,
                        std::filesystem::temp_directory_path(), dialog_shown_, separator_,
                        split_every_line_},
        store_, user_interface_, files_,
        [this](const std::string& message) { reports_.push_back(message); });
    host_->SetCaptureSink([this](const std::string& text) { captured_ += text; });
    server_ = std::make_unique<ProxyServer>(*host_, vesk::GameServer{"127.0.0.1", game_port});
    server_->SetConsole([this](const std::string& line) { console_.push_back(line); });
    // These clients never answer the offer of MXP; their sessions need not
    // wait for it.
    server_->SetMxpAnswerWait(0);
    QString error;
    ASSERT_TRUE(server_->Listen({"127.0.0.1", 0}, &error)) << error.toStdString();
  }

  void TearDown() override {
    bool closed = false;
    server_->Shutdown(5000, [&closed] { closed = true; });
    EXPECT_TRUE(WaitFor([&] { return closed; }));
    EXPECT_TRUE(server_->idle());
  }

  // A client whose session has connected to the game and shown its welcome.
  std::unique_ptr<LoopbackClient> Connect(std::size_t peers_then) {
    auto client = std::make_unique<LoopbackClient>(server_->serverPort());
    EXPECT_TRUE(client->WaitConnected());
    EXPECT_TRUE(game_.WaitPeers(peers_then));
    // The colour reset with its line end closes the welcome, so from here on new bytes come from
    // what the test does.
    EXPECT_TRUE(
        WaitFor([&] { return client->received().find("\x1b[0m\r\n") != std::string::npos; }));
    return client;
  }

  // Compares the end of everything received so far, so text that was there before the call counts
  // as well.
  bool WaitEnds(LoopbackClient& client, const std::string& end) {
    return WaitFor([&] { return client.received().ends_with(end); });
  }

  bool dialog_shown_ = false;
  char separator_ = ';';
  bool split_every_line_ = false;
  GameServer game_;
  MemorySettingsStore store_;
  ModalUserInterface user_interface_;
  NoDumps files_;
  std::vector<std::string> reports_;
  std::vector<std::string> console_;
  std::string captured_;
  std::unique_ptr<ProxyHost> host_;
  std::unique_ptr<ProxyServer> server_;
};

TEST_F(ProxyServerTest, PlaysThroughTheFilterWithCommandsInPlace) {
  const auto client = Connect(1);
  EXPECT_TRUE(client->received().starts_with(kMxpOffer + WelcomeLine()));
  client->received();
  const std::size_t welcome = client->received().size();
  game_.peer(0).Send("> Ann chats 'hi'\r\n" + kGmcp + "Bob says 'yo'\r\n> " + kGa);
  ASSERT_TRUE(WaitEnds(*client, "> " + kGa));
  EXPECT_EQ(client->received().substr(welcome), "> " + kGmcp + "Bob says 'yo'\r\n> " + kGa);
  EXPECT_TRUE(captured_.ends_with("Ann chats 'hi'\r\n")) << captured_;

  client->Send("look\r\n#veskoff\r\nsay a;say b\r\n");
  ASSERT_TRUE(WaitFor([&] { return game_.peer(0).received == "look\r\nsay a;say b\r\n"; }));
  ASSERT_TRUE(WaitEnds(*client, "[Korvath Communication Parser] Parsing stopped.\r\n"));
  // The box holds no one: a line on the console, and no window unless asked.
  EXPECT_EQ(reports_,
            std::vector<std::string>{"session 1: [Korvath Communication Parser] Parsing stopped."});
  EXPECT_TRUE(user_interface_.messages.empty());
  game_.peer(0).Send("Ann chats 'now shown'\r\n> ");
  EXPECT_TRUE(WaitEnds(*client, "Ann chats 'now shown'\r\n> "));
  // The welcome link's alias runs through the host's command path too.
  client->Send("turnonvesk\r\n");
  EXPECT_TRUE(WaitEnds(*client,
                       "\r\nCommunication parsing turned on for this session, use "
                       "#veskoff or reconnect to disable.\r\n"));
  EXPECT_EQ(game_.peer(0).received, "look\r\nsay a;say b\r\n");
}

struct TypedLineCase {
  const char* name;
  std::optional<char> separator;  // --separator
  std::string typed;              // without its line end
  std::string game_hears;
  std::string client_shown;  // what the client is sent for it
};
void PrintTo(const TypedLineCase& item, std::ostream* out) { *out << item.name; }

class ProxyTypedLineTest : public ProxyServerTest,
                           public ::testing::WithParamInterface<TypedLineCase> {
 protected:
  void SetUp() override {
    separator_ = GetParam().separator.value_or(';');
    split_every_line_ = GetParam().separator.has_value();
    ProxyServerTest::SetUp();
  }
};

TEST_P(ProxyTypedLineTest, ReachesTheGameAsTypedUnlessAddressedToThePlugin) {
  const auto client = Connect(1);
  const std::size_t welcome = client->received().size();
  // The line after it shows when the typed one has gone all its way.
  client->Send(GetParam().typed + "\r\nend\r\n");
  ASSERT_TRUE(WaitFor([&] { return game_.peer(0).received.ends_with("end\r\n"); }))
      << game_.peer(0).received;
  EXPECT_EQ(game_.peer(0).received, GetParam().game_hears + "end\r\n");
  EXPECT_EQ(client->received().substr(welcome), GetParam().client_shown);
}

const std::string kStopped = "[Korvath Communication Parser] Parsing stopped.\r\n";

INSTANTIATE_TEST_SUITE_P(
    Lines, ProxyTypedLineTest,
    ::testing::Values(
        TypedLineCase{"Semicolons", std::nullopt, "say hello; how are you ;)",
                      "say hello; how are you ;)\r\n", ""},
        TypedLineCase{"AClientsEscapedSemicolon", std::nullopt, "say a\\;b", "say a\\;b\r\n", ""},
        TypedLineCase{"ByteForByte", std::nullopt, " \t#veskoff ;", " \t#veskoff ;\r\n", ""},
        TypedLineCase{"TheHostsSayIsTheGames", std::nullopt, "#say hi;look", "#say hi;look\r\n",
                      ""},
        TypedLineCase{"NoCommandOfThePlugin", std::nullopt, "#vesk;look", "#vesk;look\r\n", ""},
        TypedLineCase{"APluginCommandIsSplit", std::nullopt, "#veskoff;say a;b", "say a\r\nb\r\n",
                      kStopped},
        TypedLineCase{"WithItsArgumentsInAnyCase", std::nullopt, "#VESKOFF quiet; look",
                      " look\r\n", ""},
        TypedLineCase{"AnAlias", std::nullopt, "turnoffvesk", "",
                      "\r\nCommunication parsing turned off for this session, use #veskon or "
                      "reconnect to re-enable.\r\n"},
        TypedLineCase{"AnAliasOnlyAlone", std::nullopt, "turnoffvesk;look", "turnoffvesk;look\r\n",
                      ""},
        TypedLineCase{"EveryLineSplitAsAHostDoes", ';', "say a;#say hi;look", "say a\r\nlook\r\n",
                      "hi\r\n"},
        TypedLineCase{"AnotherSeparator", '|', "say a;b|#veskoff", "say a;b\r\n", kStopped},
        TypedLineCase{"AnotherSeparatorInAnAlias", '|', "turnoffvesk", "",
                      "\r\nCommunication parsing turned off for this session, use #veskon or "
                      "reconnect to re-enable.\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProxyServerTest, ShowsWhatTheReplayShowsForTheSameGameText) {
  std::ifstream log(VESK_SAMPLE_LOG, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(text.empty());

  // The reference result: the plugin runs on the same text without a network. The session is
  // opened and connected first, as the proxy does for its own.
  PluginHarness replay;
  replay.Open(1, 1);
  replay.plugin->IzMUDPlugin_OpenThread(1, "replay", "", 0);
  replay.plugin->IzMUDPlugin_OnConnect(1);
  const std::string expected = replay.Mud(1, text);

  const auto client = Connect(1);
  const std::size_t welcome = client->received().size();
  game_.peer(0).Send(text);
  // Colour resets are taken out on both sides, so a difference in where they stand does not count.
  const auto without_resets = [](std::string shown) {
    for (std::size_t at = shown.find("\x1b[0m"); at != std::string::npos;
         at = shown.find("\x1b[0m", at)) {
      // The search goes on at the same offset, because after the erasure the next reset may start
      // right there.
      shown.erase(at, 4);
    }
    return shown;
  };
  EXPECT_TRUE(WaitFor(
      [&] {
        return without_resets(client->received().substr(welcome)) == without_resets(expected);
      },
      testing::kWaitMs));
  const std::string shown = without_resets(client->received().substr(welcome));
  const std::string wanted = without_resets(expected);
  // Given both ends, mismatch() stops at the shorter text, so it is fine for one to be a beginning
  // of the other. The sizes are compared separately for that reason.
  const auto differ = std::mismatch(shown.begin(), shown.end(), wanted.begin(), wanted.end());
  const auto at = static_cast<std::size_t>(differ.first - shown.begin());
  EXPECT_EQ(shown.size(), wanted.size());
  // Shows a window around the first difference and not the whole log: one at 100 prints 120
  // characters from 60 on.
  EXPECT_EQ(shown.substr(at > 40 ? at - 40 : 0, 120), wanted.substr(at > 40 ? at - 40 : 0, 120))
      << "first difference at " << at;
}

// The telnet commands of a client stream, in order, and its text (a doubled
// IAC as one 255; the echo commands are the filter's text and stay in it).
struct ClientStream {
  std::string text;
  std::vector<std::string> commands;
};

// Walks from one IAC to the next. What lies between is text, and the byte behind the IAC decides
// how long the command is. It is meant to be run again on a longer stream, so a command cut off at
// the end is no error.
ClientStream SplitClientStream(const std::string& stream) {
  ClientStream split;
  std::size_t at = 0;
  while (at < stream.size()) {
    const std::size_t iac = stream.find('\xFF', at);
    split.text += stream.substr(at, iac == std::string::npos ? iac : iac - at);
    // A lone IAC at the very end has no command byte yet and is left out until more has come.
    if (iac == std::string::npos || iac + 1 >= stream.size()) break;
    const auto command = static_cast<unsigned char>(stream[iac + 1]);
    std::size_t end = iac + 2;
    if (command == 0xFF) {
      split.text += '\xFF';
    } else if (command == 0xFA) {
      // A subnegotiation runs up to IAC SE; while that is missing, the rest of the stream is taken
      // as the command.
      end = stream.find("\xFF\xF0", iac);
      end = end == std::string::npos ? stream.size() : end + 2;
      split.commands.push_back(stream.substr(iac, end - iac));
    } else if (command >= 0xFB) {
      // The doubled IAC was dealt with above, so these are WILL, WONT, DO and DONT, each with one
      // option byte.
      end = iac + 3;
      const std::string negotiation = stream.substr(iac, 3);
      // WILL ECHO and WONT ECHO stay in the text at their place, so that it can be compared with
      // the plugin's output, which contains them.
      if (negotiation == "\xFF\xFB\x01" || negotiation == "\xFF\xFC\x01") {
        split.text += negotiation;
      } else {
        split.commands.push_back(negotiation);
      }
    } else {
      split.commands.push_back(stream.substr(iac, 2));
    }
    at = end;
  }
  return split;
}

// Works on a copy, so the stream the caller holds stays as it was received.
std::string WithoutColourResets(std::string shown) {
  for (std::size_t at = shown.find("\x1b[0m"); at != std::string::npos;
       at = shown.find("\x1b[0m", at)) {
    shown.erase(at, 4);
  }
  return shown;
}

TEST_F(ProxyServerTest, KeepsEveryCommandInOrderAmongTheReplaysText) {
  std::ifstream log(VESK_SAMPLE_LOG, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
  const std::vector<std::string> kinds = {kGmcp, "\xFF\xF1", "\xFF\xFB\xC9",
                                          "\xFF\xFA\x46\x01NAME\x02Korvath\xFF\xF0", kGa};
  // A command after every fifth CR LF of the log, of each kind in turn; not
  // inside the log's LF CR LF CR line ends, which a game does not cut.
  std::string game;
  std::vector<std::string> sent;
  std::size_t from = 0;
  for (std::size_t at = text.find("\r\n"), lines = 1; at != std::string::npos;
       at = text.find("\r\n", at + 2), ++lines) {
    const bool inside = (at > 0 && text[at - 1] == '\n') || text.substr(at + 2, 1) == "\r";
    if (lines % 5 != 0 || inside) continue;
    game += text.substr(from, at + 2 - from);
    sent.push_back(kinds[sent.size() % kinds.size()]);
    game += sent.back();
    from = at + 2;
  }
  game += text.substr(from);

  PluginHarness replay;
  replay.Open(1, 1);
  replay.plugin->IzMUDPlugin_OpenThread(1, "replay", "", 0);
  replay.plugin->IzMUDPlugin_OnConnect(1);
  const std::string expected = WithoutColourResets(replay.Mud(1, text));

  const auto client = Connect(1);
  const std::size_t welcome = client->received().size();
  game_.peer(0).Send(game);
  ClientStream shown;
  EXPECT_TRUE(WaitFor([&] {
    shown = SplitClientStream(client->received().substr(welcome));
    return shown.commands.size() == sent.size() && WithoutColourResets(shown.text) == expected;
  }));
  ASSERT_EQ(shown.commands.size(), sent.size());
  // Subnegotiations go out ahead of held-back text; each kind keeps its
  // order.
  const auto only = [](const std::vector<std::string>& commands, bool subnegotiations) {
    std::vector<std::string> kept;
    for (const std::string& command : commands) {
      if (command.starts_with("\xFF\xFA") == subnegotiations) kept.push_back(command);
    }
    return kept;
  };
  EXPECT_EQ(only(shown.commands, false), only(sent, false));
  EXPECT_EQ(only(shown.commands, true), only(sent, true));
  const std::string text_shown = WithoutColourResets(shown.text);
  const auto differ =
      std::mismatch(text_shown.begin(), text_shown.end(), expected.begin(), expected.end());
  const auto at = static_cast<std::size_t>(differ.first - text_shown.begin());
  EXPECT_EQ(text_shown.substr(at > 60 ? at - 60 : 0, 120),
            expected.substr(at > 60 ? at - 60 : 0, 120))
      << "first difference at " << at;
}

TEST_F(ProxyServerTest, FiftySessionsAndAFiftyFirst) {
  std::vector<std::unique_ptr<LoopbackClient>> clients;
  for (std::size_t i = 0; i < 50; ++i) clients.push_back(Connect(i + 1));
  auto extra = std::make_unique<LoopbackClient>(server_->serverPort());
  ASSERT_TRUE(game_.WaitPeers(51));
  ASSERT_TRUE(WaitFor([&] { return extra->received().find(kLimitWarning) != std::string::npos; }));
  EXPECT_EQ(extra->received().find("version 1.3.1"), std::string::npos);

  // Each session is filtered on its own; the 51st is not filtered at all.
  for (std::size_t i = 0; i < 51; ++i) game_.peer(i).Send("> Ann chats 'hi'\r\nsession\r\n> ");
  for (std::size_t i = 0; i < 50; ++i) {
    ASSERT_TRUE(WaitEnds(*clients[i], "> session\r\n> "));
  }
  ASSERT_TRUE(WaitEnds(*extra, "> Ann chats 'hi'\r\nsession\r\n> "));

  // Once a session closes, the 51st takes its slot with its next event.
  clients.front()->Close();
  ASSERT_TRUE(WaitFor([&] { return host_->session_count() == 50; }));
  const std::size_t before = extra->received().size();
  game_.peer(50).Send("> Ann chats 'again'\r\nfiltered\r\n> ");
  // Its chat is gagged: a sign that it has a slot now, not only no warning.
  ASSERT_TRUE(WaitEnds(*extra, "> filtered\r\n> "));
  EXPECT_EQ(extra->received().substr(before), "> filtered\r\n> ");
}

TEST_F(ProxyServerTest, ClientsBeyondTheMostAreToldInOneLineAndClosed) {
  server_->SetMaxConnections(2);
  const auto one = Connect(1);
  const auto two = Connect(2);
  for (int i = 0; i < 2; ++i) {
    LoopbackClient extra(server_->serverPort());
    ASSERT_TRUE(extra.WaitClosed());
    EXPECT_EQ(extra.received(),
              "vesk proxy: 2 clients are connected, the most it takes; try again later\r\n");
  }
  EXPECT_EQ(game_.peer_count(), 2U);
  EXPECT_EQ(host_->session_count(), 2U);
  // One console line for the run of them, their number once one is taken.
  const auto refusals = [&] {
    return std::count_if(console_.begin(), console_.end(), [](const std::string& line) {
      return line.find(" refused: ") != std::string::npos;
    });
  };
  EXPECT_EQ(refusals(), 1);
  two->Close();
  ASSERT_TRUE(WaitFor([&] { return server_->connection_count() == 1; }));
  const auto three = Connect(3);
  EXPECT_EQ(refusals(), 1);
  EXPECT_NE(std::find(console_.begin(), console_.end(), "2 clients in all were refused"),
            console_.end());
}

TEST_F(ProxyServerTest, AnUnreachableGameIsOneLineAndTheProxyGoesOn) {
  const quint16 closed_port = ClosedPort();
  TearDown();
  Start(closed_port);
  for (int attempt = 0; attempt < 2; ++attempt) {
    LoopbackClient client(server_->serverPort());
    ASSERT_TRUE(client.WaitClosed());
    EXPECT_TRUE(client.received().starts_with(
        kMxpOffer + "vesk proxy: cannot connect to the game at 127.0.0.1:" +
        std::to_string(closed_port) + ": "))
        << client.received();
    EXPECT_EQ(std::count(client.received().begin(), client.received().end(), '\n'), 1);
    EXPECT_TRUE(client.received().ends_with(": connection refused\r\n")) << client.received();
  }
  EXPECT_TRUE(WaitFor([&] { return host_->session_count() == 0; }));
  // The console has the same, once a session, between its client's lines.
  ASSERT_EQ(console_.size(), 6U);
  for (std::size_t session = 0; session < 2; ++session) {
    const std::string name = "session " + std::to_string(session + 1) + ": ";
    EXPECT_TRUE(console_[session * 3].starts_with(name + "client 127.0.0.1:"));
    EXPECT_TRUE(console_[session * 3].ends_with(" connected"));
    EXPECT_EQ(console_[session * 3 + 1], name + "cannot connect to the game at 127.0.0.1:" +
                                             std::to_string(closed_port) + ": connection refused");
    EXPECT_TRUE(console_[session * 3 + 2].ends_with(" disconnected"));
  }
  // Quiet leaves out the lines of each connection, never a failure.
  console_.clear();
  server_->SetQuiet(true);
  LoopbackClient quiet_client(server_->serverPort());
  ASSERT_TRUE(quiet_client.WaitClosed());
  ASSERT_TRUE(WaitFor([&] { return host_->session_count() == 0; }));
  ASSERT_EQ(console_.size(), 1U);
  EXPECT_TRUE(console_[0].ends_with(": cannot connect to the game at 127.0.0.1:" +
                                    std::to_string(closed_port) + ": connection refused"))
      << console_[0];
}

class ProxyConsoleTest : public ProxyServerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ProxyConsoleTest, SaysWhoConnectsAndLeavesOneLineEach) {
  const bool game_closes = GetParam();
  const auto client = Connect(1);
  const std::string address = "127.0.0.1:" + std::to_string(client->socket().localPort());
  const std::string game = "127.0.0.1:" + std::to_string(game_.port());
  if (game_closes) {
    game_.peer(0).socket->disconnectFromHost();
    ASSERT_TRUE(client->WaitClosed());
  } else {
    client->Close();
  }
  ASSERT_TRUE(WaitFor([&] { return console_.size() >= 4; }));
  const std::vector<std::string> expected =
      game_closes ? std::vector<std::string>{"session 1: client " + address + " connected",
                                             "session 1: connected to the game at " + game,
                                             "session 1: the game closed the connection",
                                             "session 1: client " + address + " disconnected"}
                  : std::vector<std::string>{"session 1: client " + address + " connected",
                                             "session 1: connected to the game at " + game,
                                             "session 1: client " + address + " left",
                                             "session 1: game connection closed"};
  EXPECT_EQ(console_, expected);
}

INSTANTIATE_TEST_SUITE_P(Closers, ProxyConsoleTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Game" : "Client"; });

// A game that reboots: the client stays, is told, and the same session
// connects again with its telnet started over.
TEST_F(ProxyServerTest, WithReconnectTheClientStaysWhileTheGameIsAway) {
  server_->SetReconnect(true);
  std::vector<std::string> events;
  host_->SetEventObserver([&](std::int32_t handle, std::string_view name) {
    EXPECT_EQ(handle, 1);
    if (events.empty() || events.back() != name) events.emplace_back(name);
  });
  // The session ends after this test's body, without it.
  struct Unobserve {
    ProxyHost& host;
    ~Unobserve() { host.SetEventObserver(nullptr); }
  } unobserve{*host_};
  const auto client = Connect(1);
  // Compression and the game's echo, which must not outlive the connection.
  game_.peer(0).Send("\xFF\xFB\x56\xFF\xFB\x01");
  ASSERT_TRUE(WaitFor([&] { return game_.peer(0).received == "\xFF\xFD\x56"; }));
  game_.peer(0).Send("\xFF\xFA\x56\xFF\xF0" + Deflated("Password: "));
  ASSERT_TRUE(WaitEnds(*client, "Password: "));
  const std::size_t before = client->received().size();
  game_.peer(0).socket->disconnectFromHost();
  const std::string told =
      "\r\nvesk proxy: the game closed the connection; connecting again in 1 s (#reconnect: now, "
      "#disconnect: stop)\r\n";
  ASSERT_TRUE(WaitEnds(*client, told));
  EXPECT_EQ(client->received().substr(before), "\xFF\xFC\x01" + told);
  client->Send("look\r\n");
  ASSERT_TRUE(WaitEnds(*client,
                       "vesk proxy: not connected to the game (#reconnect: connect now, "
                       "#disconnect: stop)\r\n"));

  // Back after the first pause: the welcome again, and plain telnet anew.
  ASSERT_TRUE(game_.WaitPeers(2));
  ASSERT_TRUE(
      WaitFor([&] { return client->received().find(WelcomeLine(), before) != std::string::npos; }));
  GameServer::Peer& again = game_.peer(1);
  again.Send("\xFF\xFB\x56");
  ASSERT_TRUE(WaitFor([&] { return again.received == "\xFF\xFD\x56"; }));
  again.Send("\xFF\xFA\x56\xFF\xF0" + Deflated("> Ann chats 'back'\r\nroom\r\n> "));
  ASSERT_TRUE(WaitEnds(*client, "> room\r\n> "));
  EXPECT_TRUE(captured_.ends_with("Ann chats 'back'\r\n")) << captured_;
  client->Send("look\r\n");
  ASSERT_TRUE(WaitFor([&] { return again.received == "\xFF\xFD\x56look\r\n"; }));
  // The line typed while the game was away reached no one.
  EXPECT_EQ(events, (std::vector<std::string>{"OpenThread", "OnConnect", "MUDInput", "OnDisconnect",
                                              "OnConnect", "MUDInput", "UserInput"}));
  EXPECT_EQ(host_->session_count(), 1U);
  const std::string game = "127.0.0.1:" + std::to_string(game_.port());
  EXPECT_NE(std::find(console_.begin(), console_.end(),
                      "session 1: the game closed the connection; connecting again in 1 s"),
            console_.end());
  EXPECT_EQ(
      std::count(console_.begin(), console_.end(), "session 1: connected to the game at " + game),
      2);
}

TEST_F(ProxyServerTest, WithReconnectTheGamesLastWordsComeBeforeTheNote) {
  server_->SetReconnect(true);
  server_->SetReleasePauses(testing::kWaitMs * 6, testing::kWaitMs * 6);
  const auto client = Connect(1);
  const std::size_t welcome = client->received().size();
  game_.peer(0).Send("> Goodbye for now.");
  ASSERT_TRUE(WaitEnds(*client, "> "));
  game_.peer(0).socket->disconnectFromHost();
  const std::string told =
      "vesk proxy: the game closed the connection; connecting again in 1 s (#reconnect: now, "
      "#disconnect: stop)\r\n";
  ASSERT_TRUE(WaitEnds(*client, told));
  EXPECT_EQ(client->received().substr(welcome), "> Goodbye for now.\r\n" + told);
}

// A client that agreed to GMCP with the game before it rebooted agrees
// again with the game that comes back: it is told that the option went off
// with the old game, and its acknowledgement, late as it may be, reaches
// neither game.
TEST_F(ProxyServerTest, WithReconnectTheNextGameNegotiatesAfresh) {
  server_->SetReconnect(true);
  const std::string will_gmcp = "\xFF\xFB\xC9";
  const std::string do_gmcp = "\xFF\xFD\xC9";
  const std::string client_gmcp =
      "\xFF\xFA\xC9"
      "Core.Hello {}\xFF\xF0";
  const auto client = Connect(1);
  game_.peer(0).Send(will_gmcp);
  ASSERT_TRUE(WaitEnds(*client, will_gmcp));
  client->Send(do_gmcp);
  ASSERT_TRUE(WaitFor([&] { return game_.peer(0).received == do_gmcp; }));
  game_.peer(0).socket->disconnectFromHost();
  const std::string told =
      "vesk proxy: the game closed the connection; connecting again in 1 s (#reconnect: now, "
      "#disconnect: stop)\r\n";
  ASSERT_TRUE(WaitEnds(*client, "\xFF\xFC\xC9" + told));  // WONT GMCP

  ASSERT_TRUE(game_.WaitPeers(2));
  ASSERT_TRUE(WaitEnds(*client, "\x1b[0m\r\n"));  // the welcome again
  GameServer::Peer& again = game_.peer(1);
  again.Send(will_gmcp + kGmcp);
  ASSERT_TRUE(WaitEnds(*client, "\x1b[0m\r\n" + will_gmcp + kGmcp));
  // As a client by the Q method answers: its DONT for the WONT, then its DO
  // for the new offer.
  client->Send("\xFF\xFE\xC9" + do_gmcp + client_gmcp);
  ASSERT_TRUE(WaitFor([&] { return again.received == do_gmcp + client_gmcp; })) << again.received;
}

// A compressed stream that cannot be read on is a connection lost: the
// client stays and the proxy connects again.
TEST_F(ProxyServerTest, WithReconnectABrokenCompressedStreamIsADroppedConnection) {
  server_->SetReconnect(true);
  const auto client = Connect(1);
  GameServer::Peer& broken = game_.peer(0);
  broken.Send("\xFF\xFB\x56");
  ASSERT_TRUE(WaitFor([&] { return broken.received == "\xFF\xFD\x56"; }));
  const std::size_t welcome = client->received().size();
  broken.Send("\xFF\xFA\x56\xFF\xF0not deflated at all");
  ASSERT_TRUE(
      WaitEnds(*client, "; connecting again in 1 s (#reconnect: now, #disconnect: stop)\r\n"));
  EXPECT_TRUE(client->received().substr(welcome).starts_with(
      "vesk proxy: the game's compressed stream is broken"))
      << client->received().substr(welcome);
  EXPECT_TRUE(WaitFor([&] { return broken.socket->state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_NE(
      std::find_if(console_.begin(), console_.end(),
                   [](const std::string& line) {
                     return line.starts_with("session 1: the game's compressed stream is broken");
                   }),
      console_.end());

  ASSERT_TRUE(game_.WaitPeers(2));
  ASSERT_TRUE(WaitEnds(*client, "\x1b[0m\r\n"));  // the welcome again
  game_.peer(1).Send("> room\r\n> ");
  ASSERT_TRUE(WaitEnds(*client, "> room\r\n> "));
  client->Send("look\r\n");
  ASSERT_TRUE(WaitFor([&] { return game_.peer(1).received == "look\r\n"; }));
  EXPECT_EQ(host_->session_count(), 1U);
}

TEST_F(ProxyServerTest, WithReconnectTheClientTriesNowOrStops) {
  const quint16 closed_port = ClosedPort();
  TearDown();
  Start(closed_port);
  server_->SetReconnect(true);
  LoopbackClient client(server_->serverPort());
  const std::string refused =
      "vesk proxy: cannot connect to the game at 127.0.0.1:" + std::to_string(closed_port) +
      ": connection refused; ";
  ASSERT_TRUE(WaitEnds(client, refused + "connecting again in 1 s (#reconnect: now, "
                                         "#disconnect: stop)\r\n"));
  client.Send("#reconnect\r\n");
  // Tried at once, and refused again: the next pause is longer.
  ASSERT_TRUE(WaitEnds(client, "vesk proxy: connecting to the game at 127.0.0.1:" +
                                   std::to_string(closed_port) + "\r\n" + refused +
                                   "connecting again in 2 s (#reconnect: now, #disconnect: "
                                   "stop)\r\n"));
  client.Send("#disconnect\r\n");
  ASSERT_TRUE(client.WaitClosed());
  EXPECT_TRUE(client.received().ends_with("vesk proxy: no longer connecting to the game\r\n"));
  EXPECT_TRUE(WaitFor([&] { return host_->session_count() == 0 && server_->idle(); }));
}

TEST(ReconnectPauseTest, DoublesUpToAMinute) {
  std::vector<int> pauses;
  for (int attempt = 1; attempt <= 9; ++attempt) pauses.push_back(ReconnectPauseSeconds(attempt));
  EXPECT_EQ(pauses, (std::vector<int>{1, 2, 4, 8, 16, 32, 60, 60, 60}));
}

class ProxyEventOrderTest : public ProxyServerTest, public ::testing::WithParamInterface<bool> {};

// One connection's events reach the plugin in the host client's order,
// whichever side closes; a run of game text is one step.
TEST_P(ProxyEventOrderTest, DeliversOneConnectionsEventsInTheHostsOrder) {
  std::vector<std::string> events;
  host_->SetEventObserver([&](std::int32_t handle, std::string_view name) {
    EXPECT_EQ(handle, 1);
    if (events.empty() || events.back() != name) events.emplace_back(name);
  });
  const auto client = Connect(1);
  game_.peer(0).Send("> Ann chats 'hi'\r\nroom\r\n> ");
  ASSERT_TRUE(WaitEnds(*client, "> room\r\n> "));
  if (GetParam()) {
    game_.peer(0).socket->disconnectFromHost();
    ASSERT_TRUE(client->WaitClosed());
  } else {
    client->Close();
  }
  ASSERT_TRUE(WaitFor([&] { return host_->session_count() == 0 && server_->idle(); }));
  EXPECT_EQ(events, (std::vector<std::string>{"OpenThread", "OnConnect", "MUDInput", "OnDisconnect",
                                              "CloseThread"}));
}

INSTANTIATE_TEST_SUITE_P(Closers, ProxyEventOrderTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Game" : "Client"; });

enum class Closer { Client, Game };
void PrintTo(Closer closer, std::ostream* out) {
  *out << (closer == Closer::Client ? "Client" : "Game");
}
// The field shown is compared only when the game closes, so the cases where the client closes
// leave it empty.
struct CloseCase {
  const char* name;
  Closer closer;
  std::string before;  // what the game sends before the close
  std::string seen;    // what the client sees of it before the close
  std::string shown;   // what the client has seen of it when closed
};
void PrintTo(const CloseCase& item, std::ostream* out) { *out << item.name; }

class ProxyCloseTest : public ProxyServerTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ProxyCloseTest, EndsTheSessionAndClosesTheOtherSide) {
  // No pause lets go of anything here: only the game's marks and its close.
  server_->SetReleasePauses(testing::kWaitMs * 6, testing::kWaitMs * 6);
  const auto client = Connect(1);
  const std::size_t welcome = client->received().size();
  GameServer::Peer& game = game_.peer(0);
  if (!GetParam().before.empty()) {
    game.Send(GetParam().before);
    ASSERT_TRUE(
        WaitFor([&] { return client->received().size() - welcome >= GetParam().seen.size(); }));
  }
  if (GetParam().closer == Closer::Client) {
    client->Send("last words\r\n");
    client->Close();
    ASSERT_TRUE(WaitFor([&] { return game.socket->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(game.received, "last words\r\n");
  } else {
    game.socket->disconnectFromHost();
    ASSERT_TRUE(client->WaitClosed());
    EXPECT_EQ(client->received().substr(welcome), GetParam().shown);
  }
  EXPECT_TRUE(WaitFor([&] { return host_->session_count() == 0 && server_->idle(); }));
}

INSTANTIATE_TEST_SUITE_P(
    Stages, ProxyCloseTest,
    ::testing::Values(CloseCase{"ClientAtOnce", Closer::Client, "", "", ""},
                      CloseCase{"ClientMidStream", Closer::Client, "> a\r\nb", "> a\r\n", ""},
                      CloseCase{"GameAtOnce", Closer::Game, "", "", ""},
                      CloseCase{"GameAfterAPrompt", Closer::Game, "> a\r\n> " + kGa,
                                "> a\r\n> " + kGa, "> a\r\n> " + kGa},
                      // The go ahead ends the game's text: the line it held is shown.
                      CloseCase{"GameWithTextHeldBack", Closer::Game, "> a\r\n" + kGa,
                                "> a\r\n" + kGa, "> a\r\n" + kGa},
                      // The game's last words reach the client before it is closed.
                      CloseCase{"GameWithLastWords", Closer::Game,
                                "> Ann chats 'bye'\r\n\r\nGoodbye for now.", "> ",
                                "> \r\nGoodbye for now.\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProxyServerTest, AGameThatSpeaksAndClosesAtOnceIsHeard) {
  server_->SetMxpAnswerWait(testing::kWaitMs * 10);
  LoopbackClient client(server_->serverPort());
  ASSERT_TRUE(client.WaitReceived(kMxpOffer.size()));
  ASSERT_TRUE(game_.WaitPeers(1));
  GameServer::Peer& game = game_.peer(0);
  game.Send("The world is rebooting.\r\nGoodbye for now.");
  game.socket->disconnectFromHost();
  ASSERT_TRUE(client.WaitClosed());
  EXPECT_NE(client.received().find("The world is rebooting.\r\nGoodbye for now."),
            std::string::npos)
      << client.received();
  EXPECT_EQ(client.received().find("closed the connection at once"), std::string::npos);
  EXPECT_TRUE(WaitFor([&] { return host_->session_count() == 0 && server_->idle(); }));
}

class ProxyEarlyCloseTest : public ProxyServerTest, public ::testing::WithParamInterface<Closer> {};

TEST_P(ProxyEarlyCloseTest, WhileTheSessionWaitsForTheClientsAnswer) {
  // Long enough that the session is still waiting when the test closes a side. It applies to the
  // client connected after it.
  server_->SetMxpAnswerWait(testing::kWaitMs);
  LoopbackClient client(server_->serverPort());
  ASSERT_TRUE(client.WaitReceived(kMxpOffer.size()));
  ASSERT_TRUE(game_.WaitPeers(1));
  // The session counts in the host from the moment it waits, before any welcome, so it has to be
  // cleared away like an open one.
  ASSERT_TRUE(WaitFor([&] { return host_->session_count() == 1; }));
  GameServer::Peer& game = game_.peer(0);
  if (GetParam() == Closer::Client) {
    client.Close();
    ASSERT_TRUE(WaitFor([&] { return game.socket->state() == QAbstractSocket::UnconnectedState; }));
  } else {
    game.socket->disconnectFromHost();
    ASSERT_TRUE(client.WaitClosed());
    // The session never opened: one line says so, and no welcome came.
    EXPECT_EQ(client.received(),
              kMxpOffer + "vesk proxy: the game at 127.0.0.1:" + std::to_string(game_.port()) +
                  " closed the connection at once\r\n");
    EXPECT_EQ(client.received().find("version 1.3.1"), std::string::npos);
  }
  EXPECT_TRUE(WaitFor([&] { return host_->session_count() == 0 && server_->idle(); }));
}

INSTANTIATE_TEST_SUITE_P(Closers, ProxyEarlyCloseTest,
                         ::testing::Values(Closer::Client, Closer::Game), [](const auto& info) {
                           return info.param == Closer::Client ? "Client" : "Game";
                         });

TEST_F(ProxyServerTest, AClientThatDoesNotReadHoldsBackItsGameOnly) {
  // Connected before the reader, so its game is peer 0 and receives the flood.
  SilentClient silent(server_->serverPort());
  ASSERT_TRUE(silent.connected());
  ASSERT_TRUE(game_.WaitPeers(1));
  const auto reader = Connect(2);

  std::string lines;
  // About 10.3 million bytes: 20 for the fixed text and line end of each of the 400,000 lines, and
  // about 2.3 million for the digits. That is roughly ten times the limit checked below.
  for (int i = 0; i < 400000; ++i) lines += "line " + std::to_string(i) + " of the flood\r\n";
  game_.peer(0).Send("> " + lines + "> ");
  // The proxy stops reading the flood while the client's output is behind:
  // what waits for the client stays near the high-water mark, far below the
  // flood, and the other session goes on meanwhile.
  qint64 largest = 0;
  // The condition never holds, so the wait lasts its full 300 ms and serves to sample the largest
  // backlog.
  WaitFor(
      [&] {
        largest = std::max(largest, server_->largest_unsent_to_client());
        return false;
      },
      300);
  EXPECT_LT(largest, 1024 * 1024);
  game_.peer(1).Send("> still here\r\n> ");
  EXPECT_TRUE(WaitEnds(*reader, "still here\r\n> "));

  std::string received;
  EXPECT_TRUE(silent.DrainUntil(&received, lines.size()));
  // Holding back must not lose anything: once the client reads, the whole flood arrives in order,
  // with the prompt last.
  EXPECT_TRUE(received.ends_with(lines + "> "));
}

TEST_F(ProxyServerTest, AClientThatTypesButDoesNotReadIsReadNoFurther) {
  SilentClient silent(server_->serverPort());
  ASSERT_TRUE(silent.connected());
  ASSERT_TRUE(game_.WaitPeers(1));
  const auto reader = Connect(2);

  // Each line runs the welcome's alias many times (the plugin's command in
  // front has the line split), and each run is answered to the client, which
  // reads none of it: ten times the typed bytes.
  const std::string answer = "Communication parsing turned on for this session";
  std::string line = "#veskon quiet";
  std::size_t runs_per_line = 0;
  for (; line.size() < 8000; ++runs_per_line) line += ";turnonvesk";
  std::string flood;
  while (flood.size() < 2 * 1024 * 1024) flood += line + "\r\n";
  const std::size_t runs = flood.size() / (line.size() + 2) * runs_per_line;
  std::size_t sent = 0;
  qint64 largest = 0;
  WaitFor(
      [&] {
        sent += silent.SendSome(std::string_view(flood).substr(sent));
        largest = std::max(largest, server_->largest_unsent_to_client());
        return false;
      },
      1000);
  // The proxy stops taking the client's lines while their answers wait: what
  // waits for the client stays near the high-water mark.
  EXPECT_LT(largest, 1024 * 1024);
  game_.peer(1).Send("> still here\r\n> ");
  EXPECT_TRUE(WaitEnds(*reader, "still here\r\n> "));

  // Once the client reads, every line is taken and answered.
  std::string received;
  std::size_t answered = 0;
  std::size_t counted_to = 0;
  EXPECT_TRUE(WaitFor([&] {
    sent += silent.SendSome(std::string_view(flood).substr(sent));
    silent.Drain(&received);
    for (std::size_t at = received.find(answer, counted_to); at != std::string::npos;
         at = received.find(answer, counted_to)) {
      ++answered;
      counted_to = at + answer.size();
    }
    return answered >= runs;
  }));
  EXPECT_EQ(answered, runs);
  EXPECT_TRUE(game_.peer(0).received.empty());
}

TEST_F(ProxyServerTest, WhatAClientTypedBeforeItLeftReachesTheGame) {
  for (const bool before_open : {true, false}) {
    SCOPED_TRACE(before_open ? "before the session opens" : "a megabyte, then gone");
    server_->SetMxpAnswerWait(before_open ? 500 : 0);
    LoopbackClient client(server_->serverPort());
    ASSERT_TRUE(client.WaitReceived(kMxpOffer.size()));
    std::string typed;
    while (typed.size() < (before_open ? 1U : 1024U * 1024U)) {
      typed += "say line " + std::to_string(typed.size()) + "\r\n";
    }
    if (!before_open) {
      ASSERT_TRUE(WaitFor([&] { return client.received().size() > 100; }));
    }
    client.Send(typed);
    client.Close();
    const std::size_t peer = game_.peer_count() == 0 ? 0 : game_.peer_count() - 1;
    ASSERT_TRUE(game_.WaitPeers(peer + 1));
    EXPECT_TRUE(WaitFor([&] { return game_.peer(peer).received.size() >= typed.size(); }));
    EXPECT_TRUE(game_.peer(peer).received == typed) << game_.peer(peer).received.size();
    EXPECT_TRUE(WaitFor([&] { return host_->session_count() == 0 && server_->idle(); }));
  }
}

// A client that shuts only its sending side (nc at the end of its input)
// still gets the game's answer to its last line; then its session ends,
// within a bound also when the game says nothing.
class ProxyHalfCloseTest : public ProxyServerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ProxyHalfCloseTest, TheGamesAnswerReachesAClientThatEndedItsInput) {
  const bool game_answers = GetParam();
  SilentClient client(server_->serverPort());
  ASSERT_TRUE(client.connected());
  ASSERT_TRUE(game_.WaitPeers(1));
  std::string received;
  ASSERT_TRUE(client.DrainUntil(&received, kMxpOffer.size() + WelcomeLine().size()));
  ASSERT_EQ(client.SendSome("look\r\n"), 6U);
  client.ShutdownSending();
  GameServer::Peer& game = game_.peer(0);
  ASSERT_TRUE(WaitFor([&] { return game.received == "look\r\n"; }));
  // The game thinks for a while before it answers.
  WaitFor([] { return false; }, 500);
  EXPECT_FALSE(client.Drain(&received)) << "closed before the game answered";
  if (game_answers) game.Send("A small room.\r\nExits: north.\r\n> ");
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(client.DrainUntilClosed(&received)) << received;
  // Within a few seconds of the game's last words, however long it may go on.
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_EQ(received.find("A small room.\r\nExits: north.\r\n> ") != std::string::npos,
            game_answers)
      << received;
  EXPECT_TRUE(WaitFor([&] { return host_->session_count() == 0 && server_->idle(); }));
  EXPECT_NE(std::find_if(console_.begin(), console_.end(),
                         [](const std::string& line) { return line.ends_with(" left"); }),
            console_.end());
}

INSTANTIATE_TEST_SUITE_P(GameAnswersOrNot, ProxyHalfCloseTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Answers" : "Silent"; });

// A game that takes the connection and reads nothing: Qt reads one byte of
// it, the kernel's buffers the rest.
class DeafGameServer {
 public:
  DeafGameServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setReadBufferSize(1);
        ++peers_;
      }
    });
  }
  quint16 port() const { return server_.serverPort(); }
  int peers() const { return peers_; }

 private:
  QTcpServer server_;
  int peers_ = 0;
};

// A client that typed more than the game takes and then left, its close
// waiting behind its typed bytes or announced with a reset (it left bytes
// unread): the session ends within a bound, whatever the game does.
class ProxyDepartedClientTest : public ProxyServerTest,
                                public ::testing::WithParamInterface<bool> {};

TEST_P(ProxyDepartedClientTest, EndsTheSessionOfAClientThatLeftWhileTheGameTookNothing) {
  const bool read_before_leaving = GetParam();
  DeafGameServer deaf;
  TearDown();
  Start(deaf.port());
  auto client = std::make_unique<SilentClient>(server_->serverPort());
  ASSERT_TRUE(client->connected());
  ASSERT_TRUE(WaitFor([&] { return deaf.peers() == 1 && host_->session_count() == 1; }));
  std::string typed;
  while (typed.size() < 1024 * 1024) typed += "say nobody hears this\r\n";
  QElapsedTimer since_sent;
  std::size_t total_sent = 0;
  since_sent.start();
  // Typed until nothing more is taken for a while: every buffer on the way
  // is full.
  WaitFor([&] {
    const std::size_t put = client->SendSome(typed);
    total_sent += put;
    if (put > 0) since_sent.start();
    return since_sent.hasExpired(1500);
  });
  ASSERT_TRUE(since_sent.hasExpired(1500)) << "the proxy took everything typed " << total_sent;
  if (read_before_leaving) {
    std::string received;
    client->Drain(&received);
  }
  client->Close();
  QElapsedTimer since_left;
  since_left.start();
  ASSERT_TRUE(WaitFor([&] { return host_->session_count() == 0; })) << "the session stayed";
  EXPECT_LT(since_left.elapsed(), 10000);
  EXPECT_NE(std::find_if(console_.begin(), console_.end(),
                         [](const std::string& line) { return line.ends_with(" left"); }),
            console_.end());
  // Its descriptors go once the game has had the close's grace.
  EXPECT_TRUE(WaitFor([&] { return server_->idle(); }));
}

INSTANTIATE_TEST_SUITE_P(ReadOrNot, ProxyDepartedClientTest, ::testing::Bool(),
                         [](const auto& info) {
                           return info.param ? "CloseWaitsBehindTyping" : "Reset";
                         });

TEST_F(ProxyServerTest, AShutdownWhileTheDialogIsOpenEndsTheSessionsOnceItHasClosed) {
  dialog_shown_ = true;
  Start(game_.port());
  const auto client = Connect(1);
  bool closed = false;
  std::size_t sessions_at_end = 0;
  user_interface_.during_dialog = [&] { server_->Shutdown(5000, [&closed] { closed = true; }); };
  user_interface_.at_dialog_end = [&] { sessions_at_end = host_->session_count(); };
  client->Send("#vesksetup\r\n");
  ASSERT_TRUE(WaitFor([&] { return closed; }));
  EXPECT_EQ(sessions_at_end, 1u);
  EXPECT_EQ(user_interface_.dialogs, 1);
  EXPECT_EQ(host_->session_count(), 0u);
  EXPECT_TRUE(server_->idle());
  EXPECT_TRUE(client->WaitClosed());
}

TEST_F(ProxyServerTest, HoldsEveryEventWhileTheDialogIsOpen) {
  dialog_shown_ = true;
  Start(game_.port());
  const auto client = Connect(1);
  const auto other = Connect(2);
  const auto leaving = Connect(3);
  const std::size_t other_before = other->received().size();
  const std::size_t client_before = client->received().size();
  // Both games send, the players type and one leaves while the dialog is
  // open, long enough before it closes for any of it to go through were it
  // not held.
  user_interface_.during_dialog = [&] {
    game_.peer(1).Send("> for the other\r\n> ");
    game_.peer(0).Send("> for this one\r\n> ");
    client->Send("look\r\n");
    other->Send("north\r\n");
    leaving->Close();
  };
  std::size_t other_at_end = 0;
  std::size_t client_at_end = 0;
  std::size_t sessions_at_end = 0;
  std::string games_at_end;
  bool left_game_open_at_end = false;
  user_interface_.at_dialog_end = [&] {
    other_at_end = other->received().size();
    client_at_end = client->received().size();
    games_at_end = game_.peer(0).received + game_.peer(1).received;
    sessions_at_end = host_->session_count();
    left_game_open_at_end = game_.peer(2).socket->state() == QAbstractSocket::ConnectedState;
  };
  client->Send("#vesksetup\r\n");
  ASSERT_TRUE(WaitFor([&] { return user_interface_.dialogs == 1; }));
  EXPECT_EQ(other_at_end, other_before);
  EXPECT_EQ(client_at_end, client_before);
  EXPECT_EQ(games_at_end, "");
  EXPECT_EQ(sessions_at_end, 3U);
  EXPECT_TRUE(left_game_open_at_end);
  // Once it is closed, everything held comes, in order.
  EXPECT_TRUE(WaitEnds(*other, "> for the other\r\n> "));
  EXPECT_TRUE(WaitEnds(*client, "> for this one\r\n> "));
  EXPECT_TRUE(WaitFor([&] { return game_.peer(0).received == "look\r\n"; }));
  EXPECT_TRUE(WaitFor([&] { return game_.peer(1).received == "north\r\n"; }));
  EXPECT_TRUE(WaitFor([&] {
    return host_->session_count() == 2 &&
           game_.peer(2).socket->state() == QAbstractSocket::UnconnectedState;
  }));
  EXPECT_EQ(reports_, (std::vector<std::string>{
                          "session 1: the settings dialog is open on this machine's display; "
                          "every session waits until it is closed",
                          "session 1: the settings dialog is closed; the sessions go on"}));
}

// Two rounds on one server, first a good stream and then a broken one, each with its own client.
// Peers that have closed stay in the game's list, so the newest is the last one.
TEST_F(ProxyServerTest, InflatesTheGamesCompressionAndEndsABrokenStreamClearly) {
  for (const bool broken : {false, true}) {
    const auto client = Connect(game_.peer_count() + 1);
    GameServer::Peer& game = game_.peer(game_.peer_count() - 1);
    const std::size_t welcome = client->received().size();
    game.Send("\xFF\xFB\x56");
    // The game may start compressing only after this DO, so the test waits for it as a game would.
    ASSERT_TRUE(WaitFor([&] { return game.received == "\xFF\xFD\x56"; }));
    const std::string stream = broken ? std::string("not deflated at all")
                                      : Deflated("> Ann chats 'squeezed'\r\nplain\r\n> ");
    // The empty subnegotiation marks the switch: the bytes right behind it, in the same write, are
    // already compressed.
    game.Send("\xFF\xFA\x56\xFF\xF0" + stream);
    if (broken) {
      ASSERT_TRUE(client->WaitClosed());
      EXPECT_TRUE(client->received().substr(welcome).starts_with(
          "vesk proxy: the game's compressed stream is broken"))
          << client->received().substr(welcome);
      EXPECT_TRUE(
          WaitFor([&] { return game.socket->state() == QAbstractSocket::UnconnectedState; }));
    } else {
      ASSERT_TRUE(WaitEnds(*client, "> plain\r\n> "));
      // An exact comparison: the chat line was filtered after inflating, and neither the offer of
      // compression nor its start was passed to the client.
      EXPECT_EQ(client->received().substr(welcome), "> plain\r\n> ");
      client->Close();
    }
  }
}

TEST_F(ProxyServerTest, HostileCompressedBytesEndOnlyTheirOwnSession) {
  const auto other = Connect(1);
  const auto hostile = Connect(2);
  GameServer::Peer& game = game_.peer(1);
  game.Send("\xFF\xFB\x56");
  ASSERT_TRUE(WaitFor([&] { return game.received == "\xFF\xFD\x56"; }));
  // The bytes that once took the whole proxy down, then a broken stream.
  game.Send("\xFF\xFA\x56\xFF\xF0" +
            Deflated(std::string("hello\xFF\xFA\x27\x00\xFF\x00world", 16)) +
            "not deflated at all");
  ASSERT_TRUE(hostile->WaitClosed());
  EXPECT_NE(hostile->received().find("vesk proxy: the game's compressed stream is broken"),
            std::string::npos);
  game_.peer(0).Send("> still here\r\n> ");
  EXPECT_TRUE(WaitEnds(*other, "> still here\r\n> "));
}

TEST_F(ProxyServerTest, WithoutADisplayTheDialogIsToldToTheClient) {
  const auto client = Connect(1);
  // A copy and not a reference, so that it still holds the old settings when they are compared
  // afterwards.
  const SessionSlot before = host_->plugin().slot(0);
  client->Send("#vesksetup\r\n");
  EXPECT_TRUE(
      WaitEnds(*client, "the settings stay as they are. 'vesk settings' changes them.\r\n"));
  EXPECT_EQ(host_->plugin().slot(0).Settings, before.Settings);
  // The setup command was used up by the proxy.
  EXPECT_TRUE(game_.peer(0).received.empty());
}

TEST_F(ProxyServerTest, LogsTheCaptureWindowInTheLogFolder) {
  // The process number keeps test runs that go on at the same time out of each other's folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("vesk-proxy-log-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // The settings have to be in the store before the new host is built, and the host needs the log
  // folder in its configuration. This is why the set-up is repeated here and not left to Start().
  TearDown();
  store_.Put("Korvath Communication Parser", "Default", "SaveVeskToDisk", "1");
  store_.Put("Korvath Communication Parser", "Default", "LogToFilename", "vlog");
  // The server refers to the host, so it goes first, before the assignment destroys the old host.
  server_.reset();
  host_ = std::make_unique<ProxyHost>(
      ProxyHostConfig{LoadCommandDefinitions(VESK_COMMAND_FILE), '#', std::nullopt, folder, false},
      store_, user_interface_, files_,
      [this](const std::string& message) { reports_.push_back(message); });
  server_ = std::make_unique<ProxyServer>(*host_, vesk::GameServer{"127.0.0.1", game_.port()});
  server_->SetMxpAnswerWait(0);
  QString error;
  ASSERT_TRUE(server_->Listen({"127.0.0.1", 0}, &error));
  const auto client = Connect(1);
  game_.peer(0).Send("> Ann chats 'logged'\r\nb\r\n> ");
  ASSERT_TRUE(WaitEnds(*client, "> b\r\n> "));
  // Read while the session is still open, so the line has to be in the file by the time the client
  // has the text after it. The name is the stored one with ".txt" added.
  std::ifstream log(folder / "vlog.txt", std::ios::binary);
  const std::string logged{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
  EXPECT_NE(logged.find("Ann chats 'logged'\r\n"), std::string::npos) << logged;
  // The front is evaluated only when the check fails, so an empty list is never asked for its
  // first entry.
  EXPECT_TRUE(reports_.empty()) << reports_.front();
  std::filesystem::remove_all(folder);
}

TEST_F(ProxyServerTest, NeverRecordsAPassphraseInTheClear) {
  store_.Put("Korvath Communication Parser", "Default", "BufferDumpingEnabled", "1");
  const auto client = Connect(1);
  game_.peer(0).Send("> Passphrase: \xFF\xFB\x01");
  // The game's echo command and the typed line travel over different connections, with no order
  // between them. The line is sent only when the slot has noted the echo.
  ASSERT_TRUE(WaitFor([&] { return host_->plugin().slot(0).EchoOff; }));
  client->Send("hunter2\r\n");
  // The passphrase itself has to reach the game unchanged; it is only the records that must not
  // hold it.
  ASSERT_TRUE(WaitFor([&] { return game_.peer(0).received == "hunter2\r\n"; }));
  game_.peer(0).Send("\xFF\xFC\x01\r\nWelcome.\r\n> ");
  ASSERT_TRUE(WaitEnds(*client, "Welcome.\r\n> "));
  const SessionSlot& slot = host_->plugin().slot(0);
  // The three places checked are the slot's debug text, the reports and the captured text.
  EXPECT_EQ(slot.DebugText.find("hunter2"), std::string::npos) << slot.DebugText;
  for (const std::string& report : reports_) EXPECT_EQ(report.find("hunter2"), std::string::npos);
  EXPECT_EQ(captured_.find("hunter2"), std::string::npos);
}

TEST_F(ProxyServerTest, APassphraseTypedBeforeTheClientReadTheEchoBackStaysHidden) {
  store_.Put("Korvath Communication Parser", "Default", "BufferDumpingEnabled", "1");
  const auto client = Connect(1);
  game_.peer(0).Send("> Passphrase: \xFF\xFB\x01");
  ASSERT_TRUE(WaitFor([&] { return host_->plugin().slot(0).EchoOff; }));
  // The game gives the echo back before the line the client typed while it
  // hid its echo has come.
  game_.peer(0).Send("\xFF\xFC\x01\r\n> ");
  ASSERT_TRUE(
      WaitFor([&] { return client->received().find("\xFF\xFC\x01") != std::string::npos; }));
  ASSERT_FALSE(host_->plugin().slot(0).EchoOff);
  client->Send("hunter2\r\n");
  ASSERT_TRUE(WaitFor([&] { return game_.peer(0).received == "hunter2\r\n"; }));
  // Once the client has answered, what it types is in the clear again.
  client->Send("\xFF\xFE\x01look\r\n");
  ASSERT_TRUE(WaitFor([&] { return game_.peer(0).received.ends_with("look\r\n"); }));
  const SessionSlot& slot = host_->plugin().slot(0);
  EXPECT_EQ(slot.DebugText.find("hunter2"), std::string::npos) << slot.DebugText;
  EXPECT_NE(slot.DebugText.find("look"), std::string::npos) << slot.DebugText;
}

// The host's side of a session without sockets: a relay that only collects.
class QuietRelayHost : public TelnetRelay::Host {
 public:
  // None of the three calls does anything, so the relay's client output holds just what the host
  // itself sends.
  void FilterGameText(std::string& /*text*/) override {}
  std::string_view HeldBackText() override { return {}; }
  void TypedLine(const std::string& /*line*/) override {}
};

TEST_F(ProxyServerTest, SendsTheWelcomeLinkAsMxpOnlyToAClientThatAgreed) {
  for (const bool agreed : {false, true}) {
    QuietRelayHost quiet;
    TelnetRelay relay(quiet);
    // The client's DO has to be in before Connected(), which writes the welcome and chooses the
    // form of its link.
    if (agreed) relay.FromClient("\xFF\xFD\x5B");
    const std::int32_t handle = host_->OpenSession(relay, "test", "127.0.0.1", 4000);
    host_->Connected(handle);
    const std::string& shown = relay.client_output();
    // Exactly one of the two forms may appear: the plain text without the agreement, the tag with
    // it.
    EXPECT_EQ(shown.find("Click here (#veskoff) to unload") != std::string::npos, !agreed) << shown;
    EXPECT_EQ(shown.find("\x1b[1z<send hint='#veskoff' href='turnoffvesk'>here</send>\x1b[0z") !=
                  std::string::npos,
              agreed)
        << shown;
    // The host was given a reference to the relay, so the session is closed before the relay goes
    // out of scope at the end of the round.
    host_->Disconnected(handle);
    host_->CloseSession(handle);
  }
}

struct MessageLineCase {
  const char* name;
  std::string before;  // the game's text in front of the message
  std::string shown;   // what the client is sent from it on
};
void PrintTo(const MessageLineCase& item, std::ostream* out) { *out << item.name; }

class ProxyMessageLineTest : public ProxyServerTest,
                             public ::testing::WithParamInterface<MessageLineCase> {};

TEST_P(ProxyMessageLineTest, AMessageBoxStartsALineOfItsOwn) {
  const auto client = Connect(1);
  const std::size_t welcome = client->received().size();
  game_.peer(0).Send(GetParam().before);
  ASSERT_TRUE(WaitEnds(*client, GetParam().before)) << client->received();
  client->Send("#veskoff\r\n");
  ASSERT_TRUE(WaitEnds(*client, "Parsing stopped.\r\n"));
  // The game's text and commands go on as they came.
  game_.peer(0).Send("Ann chats 'after'\r\n> " + kGa);
  ASSERT_TRUE(WaitEnds(*client, "> " + kGa));
  EXPECT_EQ(client->received().substr(welcome), GetParam().shown + "Ann chats 'after'\r\n> " + kGa);
}

INSTANTIATE_TEST_SUITE_P(
    Places, ProxyMessageLineTest,
    ::testing::Values(
        // Whatever the client did with the typed line, the prompt's line is
        // open; the game has marked it complete.
        MessageLineCase{"AfterAPromptAndTheTypedLine", "> " + kGa,
                        "> " + kGa + "\r\n[Korvath Communication Parser] Parsing stopped.\r\n"},
        // Unmarked, it is taken for complete once the game has paused.
        MessageLineCase{
            "AfterAnUnmarkedPrompt", "* HP:Healthy MV:Fresh > ",
            "* HP:Healthy MV:Fresh > \r\n[Korvath Communication Parser] Parsing stopped.\r\n"},
        MessageLineCase{"AfterAPromptWhileTheGameEchoes", "Word: \xFF\xFB\x01",
                        "Word: \xFF\xFB\x01\r\n[Korvath Communication Parser] Parsing "
                        "stopped.\r\n"},
        MessageLineCase{"AfterALineEnd", "a\r\n",
                        "a\r\n[Korvath Communication Parser] Parsing stopped.\r\n"},
        MessageLineCase{"AfterAColourReset", "\x1b[32mgreen\r\n\x1b[0m",
                        "\x1b[32mgreen\r\n\x1b[0m[Korvath Communication Parser] Parsing "
                        "stopped.\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProxyServerTest, AMessageWaitsForTheGameLineThatIsArrivingInPieces) {
  // Only the line's end lets the message go here.
  server_->SetOpenLineWait(testing::kWaitMs * 2);
  const auto client = Connect(1);
  client->Send("#veskoff\r\n");
  ASSERT_TRUE(WaitEnds(*client, "Parsing stopped.\r\n"));
  const std::size_t before = client->received().size();
  // The filter is off: the game's text reaches the client as it comes.
  game_.peer(0).Send("A small w");
  ASSERT_TRUE(WaitEnds(*client, "A small w"));
  client->Send("#veskon;look\r\n");
  ASSERT_TRUE(WaitFor([&] { return game_.peer(0).received.ends_with("look\r\n"); }));
  game_.peer(0).Send("ooden torch lies here.\r\nA rat");
  ASSERT_TRUE(WaitEnds(*client, "A rat"));
  EXPECT_EQ(client->received().substr(before),
            "A small wooden torch lies here.\r\n[Korvath Communication Parser] Now parsing MUD "
            "output.\r\nA rat");
}

TEST_F(ProxyServerTest, AMessageGoesAtOnceWhileTheFilterHoldsTheLineBack) {
  server_->SetOpenLineWait(testing::kWaitMs * 2);
  const auto client = Connect(1);
  game_.peer(0).Send("> " + kGa + "A small w");
  ASSERT_TRUE(WaitEnds(*client, "> " + kGa));
  ASSERT_TRUE(WaitFor([&] { return host_->HeldBackText(1) == "A small w"; }));
  client->Send("#veskoff\r\n");
  ASSERT_TRUE(WaitEnds(*client, "Parsing stopped.\r\n"));
  game_.peer(0).Send("ooden torch lies here.\r\n");
  ASSERT_TRUE(WaitEnds(*client, "torch lies here.\r\n"));
  EXPECT_TRUE(client->received().ends_with(
      "> " + kGa +
      "\r\n[Korvath Communication Parser] Parsing stopped.\r\nA small wooden torch "
      "lies here.\r\n"))
      << client->received();
}

const std::string kMxpDo = "\xFF\xFD\x5B";
const std::string kMxpDont = "\xFF\xFE\x5B";
// Announces a window of 80 columns (0x50) by 24 rows (0x18). The s suffix keeps the zero bytes,
// which would otherwise end the string.
const std::string kNaws = "\xFF\xFB\x1F\xFF\xFA\x1F\x00\x50\x00\x18\xFF\xF0"s;

struct MxpCase {
  const char* name;
  std::string answer;       // the client's, as soon as it is offered MXP; empty for none
  bool game_asks;           // the game offers MXP too, once the session is open
  bool link_as_mxp;         // how the welcome's link is sent
  std::string game_hears;   // what the game receives in all
  std::string client_then;  // what the client is sent of the game's "IAC WILL MXP > "
};
void PrintTo(const MxpCase& item, std::ostream* out) { *out << item.name; }

class ProxyMxpTest : public ProxyServerTest, public ::testing::WithParamInterface<MxpCase> {};

// Does not use Connect(), which returns only after the welcome: here the answer has to be given
// before it, as it decides how the welcome looks.
TEST_P(ProxyMxpTest, SendsTheLinkAsTheClientAnswered) {
  // A client that answers is waited for as long as it takes here; one that
  // does not is given up on after a short while.
  server_->SetMxpAnswerWait(GetParam().answer.empty() ? 200 : testing::kWaitMs);
  LoopbackClient client(server_->serverPort());
  ASSERT_TRUE(client.WaitReceived(kMxpOffer.size()));
  // Nothing but the offer may have come, so the welcome is indeed held until the client answers or
  // the wait runs out.
  EXPECT_EQ(client.received(), kMxpOffer);
  client.Send(GetParam().answer);
  ASSERT_TRUE(game_.WaitPeers(1));
  ASSERT_TRUE(WaitFor([&] { return client.received().find("\x1b[0m\r\n") != std::string::npos; }));
  // A client that agreed is sent the lock sequence ahead of the first coloured text.
  const std::string lock = GetParam().link_as_mxp ? "\x1b[7z" : "";
  EXPECT_TRUE(client.received().starts_with(kMxpOffer + lock + "\x1b[1;36mKorvath"))
      << client.received();
  EXPECT_EQ(client.received().find(
                "\x1b[1z<send hint='#veskoff' href='turnoffvesk'>here</send>\x1b[0z") !=
                std::string::npos,
            GetParam().link_as_mxp);
  EXPECT_EQ(client.received().find("Click here (#veskoff) to unload") != std::string::npos,
            !GetParam().link_as_mxp);

  if (GetParam().game_asks) {
    const std::size_t welcome = client.received().size();
    // The offer and the prompt go out together, so once the prompt has arrived, all that the
    // client is sent for the offer stands before it.
    game_.peer(0).Send("\xFF\xFB\x5B> ");
    ASSERT_TRUE(WaitEnds(client, "> "));
    EXPECT_EQ(client.received().substr(welcome), GetParam().client_then);
  }
  // The client's answer belongs to the proxy's own offer and is not passed on. The game hears
  // other commands, such as the window size, and a DO or DONT of its own only if it asks.
  EXPECT_TRUE(WaitFor([&] { return game_.peer(0).received == GetParam().game_hears; }))
      << game_.peer(0).received;
}

// In AgreesAndTheGameAsks the link goes out as a tag, the game's WILL is answered with DO, and the
// client sees the mode change and the prompt. In RefusesAndTheGameAsks the game gets DONT and the
// client sees the prompt alone.
INSTANTIATE_TEST_SUITE_P(
    Answers, ProxyMxpTest,
    ::testing::Values(MxpCase{"Agrees", kMxpDo, false, true, "", ""},
                      MxpCase{"Refuses", kMxpDont, false, false, "", ""},
                      MxpCase{"NeverAnswers", "", false, false, "", ""},
                      MxpCase{"AgreesBehindOtherCommands", kNaws + kMxpDo, false, true, kNaws, ""},
                      MxpCase{"AgreesAndTheGameAsks", kMxpDo, true, true, kMxpDo, "\x1b[5z> "},
                      MxpCase{"RefusesAndTheGameAsks", kMxpDont, true, false, kMxpDont, "> "},
                      MxpCase{"NeverAnswersAndTheGameAsks", "", true, false, "", "> "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProxyServerTest, ALineWithoutEndKeepsItsSessionAndOthersGoing) {
  const auto flooded = Connect(1);
  const auto other = Connect(2);
  // Eight MiB without a line end, so the filter never gets a complete line to decide on.
  const std::string endless(8 * 1024 * 1024, 'x');
  game_.peer(0).Send("> " + endless);
  game_.peer(1).Send("> still here\r\n> ");
  EXPECT_TRUE(WaitEnds(*other, "still here\r\n> "));
  // What the filter holds back of it stays within its bound; the rest is shown.
  EXPECT_TRUE(
      WaitFor([&] { return flooded->received().size() + kMaxHeldBackText >= endless.size(); }));
}

// What a web feed is told of the capture window: the lines it shows, each
// with its session and the channel the filter took it for, and the sessions.
class RecordedLines final : public CapturedLineSink {
 public:
  void LineShown(const CapturedLine& line) override { lines.push_back(line); }
  void SessionOpened(std::int32_t session) override { events.push_back(session); }
  void SessionClosed(std::int32_t session) override { events.push_back(-session); }
  std::vector<CapturedLine> lines;
  std::vector<std::int32_t> events;
};

TEST_F(ProxyServerTest, TellsEachShownLinesSessionChannelAndStamp) {
  for (const char* key : {"TimeStamp", "ChatCapture", "SayCapture", "TellCapture"}) {
    store_.Put("Korvath Communication Parser", "Default", key, "1");
  }
  RecordedLines recorded;
  host_->SetCapturedLineSink(&recorded);
  const auto first = Connect(1);
  auto second = Connect(2);
  const std::int64_t before = SystemTimeMs();
  game_.peer(1).Send("Ann chats 'hi'\r\nBob says 'yo'\r\n> ");
  ASSERT_TRUE(WaitEnds(*second, "> "));
  game_.peer(0).Send("Cy tells you 'psst'\r\n> ");
  ASSERT_TRUE(WaitFor([&] { return recorded.lines.size() == 3; }))
      << recorded.lines.size() << " " << captured_;
  EXPECT_EQ(recorded.lines[0].session, 2);
  EXPECT_EQ(recorded.lines[0].channel, Channel::Chat);
  EXPECT_EQ(recorded.lines[0].text, "Ann chats 'hi'");
  EXPECT_TRUE(recorded.lines[0].stamp.ends_with(": ")) << recorded.lines[0].stamp;
  EXPECT_GE(recorded.lines[0].time_ms, before);
  EXPECT_LE(recorded.lines[0].time_ms, SystemTimeMs());
  EXPECT_EQ(recorded.lines[1].channel, Channel::Say);
  EXPECT_EQ(recorded.lines[2].session, 1);
  EXPECT_EQ(recorded.lines[2].channel, Channel::Tell);
  // The window shows the same lines, stamped.
  EXPECT_NE(captured_.find(recorded.lines[2].stamp + "Cy tells you 'psst'\r\n"), std::string::npos)
      << captured_;
  second.reset();
  EXPECT_TRUE(WaitFor([&] { return recorded.events.size() == 3; }));
  EXPECT_EQ(recorded.events, (std::vector<std::int32_t>{1, 2, -2}));
  host_->SetCapturedLineSink(nullptr);
}

// What the filter holds back reaches the client when the game pauses, as
// long as the pause says; a line in two pieces is still judged whole.
TEST_F(ProxyServerTest, ShowsHeldBackTextWhenTheGamePauses) {
  server_->SetReleasePauses(50, testing::kWaitMs * 6);
  const auto client = Connect(1);
  const std::size_t welcome = client->received().size();
  GameServer::Peer& game = game_.peer(0);
  game.Send("> Hello there.\r\n");
  ASSERT_TRUE(WaitEnds(*client, "> Hello there.\r\n"));
  game.Send("> Bob narrates 'hel");
  WaitFor([] { return false; }, 300);  // longer than the pause, not the long one
  game.Send("lo'\r\nroom\r\n> ");
  ASSERT_TRUE(WaitEnds(*client, "room\r\n> "));
  EXPECT_EQ(client->received().substr(welcome), "> Hello there.\r\n> room\r\n> ");
  EXPECT_TRUE(captured_.ends_with("Bob narrates 'hello'\r\n")) << captured_;
}

TEST_F(ProxyServerTest, ShowsAnUnfinishedLineAfterTheLongPause) {
  server_->SetReleasePauses(50, 200);
  const auto client = Connect(1);
  const std::size_t welcome = client->received().size();
  game_.peer(0).Send("> Goodbye.\r\nBy what name do you wish to be known? ");
  ASSERT_TRUE(WaitEnds(*client, "known? "));
  EXPECT_EQ(client->received().substr(welcome),
            "> Goodbye.\r\nBy what name do you wish to be known? ");
}

// A game that floods telnet commands behind a line the filter holds back is
// read no further once they are past their bound; the pauses let the line
// and the commands go, in order, and what the long pause cannot let go of
// (an empty line after a prompt) has the commands go ahead of it, so that
// nothing stalls.
struct CommandFloodCase {
  const char* name;
  std::string held;
  bool in_place;  // the commands come after the held text
};

class ProxyCommandFloodTest : public ProxyServerTest,
                              public ::testing::WithParamInterface<CommandFloodCase> {};

TEST_P(ProxyCommandFloodTest, IsReadNoFurtherPastTheBoundAndReachesTheClientInOrder) {
  server_->SetReleasePauses(100, 400);
  const auto client = Connect(1);
  const std::size_t welcome = client->received().size();
  std::string flood;
  for (int i = 0; flood.size() < 1024 * 1024; ++i) {
    const char option = static_cast<char>(100 + i % 100);
    flood += "\xFF\xFB"s + option + "\xFF\xFC"s + option;
  }
  game_.peer(0).Send(GetParam().held + flood);
  std::size_t largest = 0;
  // The whole flood, after as many long pauses as it takes.
  ASSERT_TRUE(WaitFor([&] {
    largest = std::max(largest, server_->largest_waiting_commands());
    return client->received().size() >= welcome + flood.size() + 14;
  }));
  // One read past the bound at most.
  EXPECT_LE(largest, kMaxWaitingCommandBytes + 256 * 1024);
  std::string shown = client->received().substr(welcome);
  if (GetParam().in_place) {
    EXPECT_TRUE(shown == GetParam().held + flood) << shown.substr(0, 100);
  } else {
    // The text is shown as the pauses let it go; the commands are all
    // there, in order.
    EXPECT_NE(shown.find("The wind howls\r\n> "), std::string::npos);
    std::string commands;
    for (std::size_t at = shown.find('\xFF'); at != std::string::npos;
         at = shown.find('\xFF', at + 3)) {
      commands += shown.substr(at, 3);
    }
    EXPECT_TRUE(commands == flood) << commands.size() << " of " << flood.size();
  }
  EXPECT_FALSE(client->closed());
}

INSTANTIATE_TEST_SUITE_P(
    HeldLines, ProxyCommandFloodTest,
    ::testing::Values(CommandFloodCase{"UnfinishedLine", "The wind howls", true},
                      CommandFloodCase{"LoneCarriageReturn", "The wind howls\r", true},
                      CommandFloodCase{"EmptyLineAfterAPrompt", "The wind howls\r\n> \r\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Go ahead and end of record end the game's text: the unfinished rest is a
// prompt, shown at once before the mark, or dropped after only gagged lines.
TEST_F(ProxyServerTest, TakesTheRestBeforeAPromptMarkForAPrompt) {
  server_->SetReleasePauses(testing::kWaitMs * 6, testing::kWaitMs * 6);
  const auto client = Connect(1);
  const std::size_t welcome = client->received().size();
  const std::string eor = "\xFF\xEF";
  game_.peer(0).Send("> Goodbye.\r\nName? " + kGa);
  ASSERT_TRUE(WaitEnds(*client, "Name? " + kGa));
  game_.peer(0).Send("Ann chats 'x'\r\nName? " + eor + "Room\r\n> ");
  ASSERT_TRUE(WaitEnds(*client, "Room\r\n> "));
  EXPECT_EQ(client->received().substr(welcome), "> Goodbye.\r\nName? " + kGa + eor + "Room\r\n> ");
}

}  // namespace
}  // namespace vesk
