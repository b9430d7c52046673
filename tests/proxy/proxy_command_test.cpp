// "vesk proxy" as the program it is: its start line, its clean end on
// SIGTERM and SIGINT, and its exit status 2 for what stops it from starting.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <algorithm>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "loopback_client.h"

namespace vesk {
namespace {

using testing::LoopbackClient;
using testing::SilentClient;
using testing::WaitFor;

// Runs the real program as a child process and gathers its standard error. The constructor starts
// it without waiting, so a test next calls WaitStarted for a proxy that should run, or WaitExit
// for one that should refuse. Each wait moves new output into err_, and err() shows only what the
// waits have read so far.
class ProxyProcess {
 public:
  // The proxy's default configuration file holds `config`; there is none
  // when that is empty (and never the user's own). With `descriptors`, the
  // process may have no more open descriptors than that (soft and hard
  // limit alike).
  explicit ProxyProcess(const QStringList& arguments, const QByteArray& config = {},
                        rlim_t descriptors = 0) {
    if (descriptors != 0) {
      // Runs in the child between fork and exec, so the limit binds the proxy and leaves the
      // test's own process alone.
      process_.setChildProcessModifier([descriptors] {
        const rlimit limit{descriptors, descriptors};
        ::setrlimit(RLIMIT_NOFILE, &limit);
      });
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the program at a temporary folder even when no file is written there, which keeps a
    // configuration of the user's out of the test.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config_home_.path());
    if (!config.isEmpty()) {
      QDir().mkpath(config_home_.filePath(QStringLiteral("vesk")));
      QFile file(config_path());
      // The file is closed, and so flushed, at the end of this block, before the process starts
      // and reads it.
      if (file.open(QIODevice::WriteOnly)) file.write(config);
    }
    // No display: message boxes and the dialog go to standard error.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      environment.remove(QString::fromLatin1(name));
    }
    // The resolver sends no query at all, so that no test reaches a name
    // server: a name that is no address fails on this machine.
    environment.insert(QStringLiteral("RES_OPTIONS"), QStringLiteral("attempts:0"));
    process_.setProcessEnvironment(environment);
    process_.start(QStringLiteral(VESK_BINARY), QStringList{QStringLiteral("proxy")} + arguments);
  }
  ~ProxyProcess() {
    // A test that fails early leaves the proxy running; it is killed here so that it does not
    // outlive the test or keep its ports.
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(testing::kWaitMs);
    }
  }
  ProxyProcess(const ProxyProcess&) = delete;
  ProxyProcess& operator=(const ProxyProcess&) = delete;

  // Waits for the start line; the play and capture ports from it.
  bool WaitStarted(quint16* play, quint16* capture, quint16* web = nullptr) {
    // The closing line end is part of the pattern, so a start line that has arrived only in part,
    // perhaps with a port cut short, does not match yet. The web page part is optional.
    const QRegularExpression start(QStringLiteral(
        "vesk proxy: play on 127\\.0\\.0\\.1:(\\d+) -> 127\\.0\\.0\\.1:\\d+; capture window on "
        "127\\.0\\.0\\.1:(\\d+)(?:; web page on http://127\\.0\\.0\\.1:(\\d+)/)?\\n"));
    QRegularExpressionMatch match;
    const bool started = WaitFor([&] {
      // Reading takes the bytes out of the process object, so they are added to err_ for later
      // searches and for err().
      err_ += process_.readAllStandardError();
      match = start.match(QString::fromLatin1(err_));
      // Also stops when the process has ended, so a proxy that refuses to start fails the test at
      // once and not after the full wait.
      return match.hasMatch() || process_.state() == QProcess::NotRunning;
    });
    if (!started || !match.hasMatch()) return false;
    *play = static_cast<quint16>(match.captured(1).toUInt());
    *capture = static_cast<quint16>(match.captured(2).toUInt());
    // Without the web page part the third group is empty, and the port becomes 0.
    if (web != nullptr) *web = static_cast<quint16>(match.captured(3).toUInt());
    return true;
  }

  // The exit status, -1 when it did not end normally in time.
  int WaitExit() {
    if (!WaitFor([&] { return process_.state() == QProcess::NotRunning; })) return -1;
    // Picks up what the proxy wrote just before it ended, which no earlier wait could have read.
    err_ += process_.readAllStandardError();
    // A process killed by a signal gives -1 here, so tests for status 0 or 2 cannot mistake it for
    // a normal end.
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  }

  // Waits until standard error holds `text`.
  bool WaitSaid(const std::string& text) {
    // Searches everything since the start, so text that an earlier wait has already read is found
    // too.
    return WaitFor([&] {
      err_ += process_.readAllStandardError();
      return err_.contains(QByteArray::fromStdString(text));
    });
  }

  // Only for a running proxy: processId() is 0 otherwise, and kill with 0 signals the caller's
  // whole process group.
  void Signal(int number) { ::kill(static_cast<pid_t>(process_.processId()), number); }
  std::string err() const { return err_.toStdString(); }
  QString config_path() const { return config_home_.filePath(QStringLiteral("vesk/proxy.ini")); }

 private:
  QTemporaryDir config_home_;
  QProcess process_;
  QByteArray err_;
};

struct RefusalCase {
  const char* name;
  std::vector<const char*> arguments;
  // The beginning of what follows "vesk proxy: ". A message that ends in a line end, as for
  // UnknownOption, also shows that nothing more stands on that line.
  const char* message;
};
// Found by GoogleTest when it prints a parameter; failures then show the case's name and not the
// bytes of the struct.
void PrintTo(const RefusalCase& item, std::ostream* out) { *out << item.name; }

class ProxyCommandRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ProxyCommandRefusalTest, SaysWhyAndExitsWithTwo) {
  QStringList arguments;
  for (const char* argument : GetParam().arguments) arguments << QString::fromLatin1(argument);
  ProxyProcess proxy(arguments);
  EXPECT_EQ(proxy.WaitExit(), 2);
  const std::string said = proxy.err();
  EXPECT_TRUE(said.starts_with(std::string("vesk proxy: ") + GetParam().message)) << said;
  // One message, then the hint.
  EXPECT_TRUE(said.ends_with("\nTry 'vesk proxy --help'.\n")) << said;
  // Two line ends mean the message takes exactly one line and the hint the other.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
}

// Port 0 is refused for the game because it must be connected to; for --listen it is accepted and
// lets the system choose a port.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ProxyCommandRefusalTest,
    ::testing::Values(
        RefusalCase{"NoGame", {}, "the game's address HOST:PORT is missing"},
        RefusalCase{"GamePortZero", {"127.0.0.1:0"}, "the game's port cannot be 0"},
        RefusalCase{
            "ListenWithoutValue", {"127.0.0.1:4000", "--listen"}, "--listen: needs a value"},
        RefusalCase{"LongCommandChar",
                    {"127.0.0.1:4000", "--command-char", "##"},
                    "--command-char needs one visible character"},
        RefusalCase{"UnknownOption", {"127.0.0.1:4000", "--fast"}, "--fast: unknown option\n"},
        RefusalCase{"ListenOnAName",
                    {"127.0.0.1:4000", "--listen", "somewhere.example:4000"},
                    "--listen: to listen on anything but this machine, write the address out"},
        RefusalCase{"CaptureOnAName",
                    {"127.0.0.1:4000", "--capture-listen", "somewhere.example:4001"},
                    "--capture-listen: to listen on anything but this machine, write the "
                    "address out"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProxyCommandTest, APortInUseIsOneMessageAndExitTwo) {
  QTcpServer taken;
  // Held until the test ends, so the port is certain to be in use when the proxy tries it.
  ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
  const QString listen = QStringLiteral("127.0.0.1:%1").arg(taken.serverPort());
  ProxyProcess proxy({QStringLiteral("127.0.0.1:4000"), QStringLiteral("--listen"), listen});
  EXPECT_EQ(proxy.WaitExit(), 2);
  EXPECT_TRUE(proxy.err().starts_with("vesk proxy: cannot listen on " + listen.toStdString()))
      << proxy.err();
}

TEST(ProxyCommandTest, AnUnresolvableGameIsOneMessageAndExitTwo) {
  // The reserved top-level name, which no resolver could answer either.
  ProxyProcess proxy({QStringLiteral("nowhere.invalid:4000"), QStringLiteral("--listen"),
                      QStringLiteral("127.0.0.1:0"), QStringLiteral("--capture-listen"),
                      QStringLiteral("127.0.0.1:0")});
  EXPECT_EQ(proxy.WaitExit(), 2);
  const std::string said = proxy.err();
  EXPECT_TRUE(said.starts_with("vesk proxy: cannot resolve the game's host \"nowhere.invalid\""))
      << said;
  // A single line end: unlike the refused arguments above, this failure brings no hint about
  // --help.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST(ProxyCommandTest, ServesANewClientAfterRunningOutOfDescriptors) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers' runtime in the proxy needs descriptors of its own (a
  // pipe for the first check of each virtual call's type), which this test
  // takes away.
  GTEST_SKIP() << "needs a proxy that can run out of descriptors";
#endif
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QTcpServer game;
  ASSERT_TRUE(game.listen(QHostAddress::LocalHost, 0));
  std::vector<QTcpSocket*> peers;
  // The loop takes every connection that is waiting, since one signal may stand for several. The
  // sockets stay owned by `game`, so the vector of plain pointers frees nothing.
  QObject::connect(&game, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* peer = game.nextPendingConnection()) peers.push_back(peer);
  });
  // The last argument allows the proxy 64 descriptors, its listeners, log files and standard
  // streams included. The 70 viewers below are more than that by themselves.
  ProxyProcess proxy(
      {QStringLiteral("127.0.0.1:%1").arg(game.serverPort()), QStringLiteral("--listen"),
       QStringLiteral("127.0.0.1:0"), QStringLiteral("--settings"),
       folder.filePath(QStringLiteral("vesk.ini")), QStringLiteral("--log-dir"), folder.path()},
      {}, 64);
  quint16 play = 0;
  quint16 capture = 0;
  ASSERT_TRUE(proxy.WaitStarted(&play, &capture)) << proxy.err();

  // A burst of viewers and players takes every descriptor the proxy may have,
  // and more connections wait for it; fewer than a listen backlog, so that no
  // connect here waits.
  std::vector<std::unique_ptr<SilentClient>> burst;
  for (int i = 0; i < 70; ++i) burst.push_back(std::make_unique<SilentClient>(capture));
  for (int i = 0; i < 10; ++i) burst.push_back(std::make_unique<SilentClient>(play));
  // Must come before the burst is cleared: it proves that the limit was really reached and that
  // the proxy lived on.
  ASSERT_TRUE(proxy.WaitSaid("cannot accept a connection")) << proxy.err();
  // Destroys the clients, which closes their sockets; the proxy can then free the descriptors it
  // held for them.
  burst.clear();

  // Once they are gone, a new player is served, and its game connected.
  LoopbackClient client(play);
  // The client gets this text only when its session is running, so finding it shows more than a
  // connection the kernel has queued.
  EXPECT_TRUE(WaitFor([&] { return client.received().find("version 1.3.1") != std::string::npos; }))
      << proxy.err();
  EXPECT_TRUE(proxy.WaitSaid("accepting connections again")) << proxy.err();
}

class ProxyCommandRunTest : public ::testing::TestWithParam<int> {};

TEST_P(ProxyCommandRunTest, EndsCleanlyOnTheSignal) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QTcpServer game;
  ASSERT_TRUE(game.listen(QHostAddress::LocalHost, 0));
  std::vector<QTcpSocket*> peers;
  QObject::connect(&game, &QTcpServer::newConnection,
                   [&] { peers.push_back(game.nextPendingConnection()); });
  ProxyProcess proxy({QStringLiteral("127.0.0.1:%1").arg(game.serverPort()),
                      QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"),
                      QStringLiteral("--settings"), folder.filePath(QStringLiteral("vesk.ini")),
                      QStringLiteral("--log-dir"), folder.path()});
  quint16 play = 0;
  quint16 capture = 0;
  quint16 web = 0;
  // The ports were given as 0 or left to the defaults, so the real ones are known only from the
  // start line.
  ASSERT_TRUE(proxy.WaitStarted(&play, &capture, &web)) << proxy.err();
  EXPECT_NE(play, 0);
  EXPECT_NE(capture, 0);
  EXPECT_NE(web, 0);

  LoopbackClient viewer(capture);
  ASSERT_TRUE(viewer.WaitConnected());
  // The web page's feed, as a browser asks for it.
  LoopbackClient page(web);
  ASSERT_TRUE(page.WaitConnected());
  // The empty line ends the request. The connection stays open afterwards, and events are added to
  // the same received text.
  page.Send("GET /events HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n\r\n");
  LoopbackClient client(play);
  // Checked before peers.front() is used below, which needs a connection in the vector.
  ASSERT_TRUE(WaitFor([&] { return peers.size() == 1; }));
  ASSERT_TRUE(
      WaitFor([&] { return client.received().find("version 1.3.1") != std::string::npos; }));
  const std::string chat = "> Ann chats 'through the proxy'\r\nb\r\n> ";
  peers.front()->write(chat.data(), static_cast<qint64>(chat.size()));
  // Of "> Ann chats ...\r\nb\r\n> " the player's text ends in "> b\r\n> ": the chat line is taken
  // out, and the prompt that stood before it now stands before "b".
  EXPECT_TRUE(WaitFor([&] { return client.received().ends_with("> b\r\n> "); }));
  EXPECT_TRUE(viewer.WaitReceived(1));
  EXPECT_NE(viewer.received().find("Ann chats 'through the proxy'\r\n"), std::string::npos);
  // The same line reaches the page as an event with its channel and its spans. It has no colours,
  // so it is a single span with nothing but its text.
  EXPECT_TRUE(WaitFor([&] {
    return page.received().find(R"("channel":"Chat","time":)") != std::string::npos &&
           page.received().find(R"("spans":[{"t":"Ann chats 'through the proxy'"}])") !=
               std::string::npos;
  })) << page.received();

  proxy.Signal(GetParam());
  // Status 0 shows that the proxy handled the signal itself; death by the signal would give -1.
  // The two checks after it show that the player's and the game's connections ended as well.
  EXPECT_EQ(proxy.WaitExit(), 0) << proxy.err();
  EXPECT_TRUE(client.WaitClosed());
  EXPECT_TRUE(WaitFor([&] { return peers.front()->state() == QAbstractSocket::UnconnectedState; }));
}

class ProxyCommandConsoleTest : public ::testing::TestWithParam<bool> {};

TEST_P(ProxyCommandConsoleTest, WritesTheDumpInTheLogFolderAndNamesIt) {
  // Both runs do the same things; the flag changes only which lines are expected on standard error
  // at the end.
  const bool quiet = GetParam();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString settings = folder.filePath(QStringLiteral("vesk.ini"));
  {
    // The braces close the file before the proxy starts, so the setting that turns the dump
    // command on is on disk by then.
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Default]\nBufferDumpingEnabled=1\n");
  }
  // A folder apart from the one with the settings, so a dump found there can only have followed
  // --log-dir.
  const QString logs = folder.filePath(QStringLiteral("logs"));
  ASSERT_TRUE(QDir().mkpath(logs));
  QTcpServer game;
  ASSERT_TRUE(game.listen(QHostAddress::LocalHost, 0));
  std::vector<QTcpSocket*> peers;
  QObject::connect(&game, &QTcpServer::newConnection,
                   [&] { peers.push_back(game.nextPendingConnection()); });
  QStringList arguments{QStringLiteral("127.0.0.1:%1").arg(game.serverPort()),
                        QStringLiteral("--listen"),
                        QStringLiteral("127.0.0.1:0"),
                        QStringLiteral("--settings"),
                        settings,
                        QStringLiteral("--log-dir"),
                        logs};
  if (quiet) arguments << QStringLiteral("--quiet");
  ProxyProcess proxy(arguments);
  quint16 play = 0;
  quint16 capture = 0;
  ASSERT_TRUE(proxy.WaitStarted(&play, &capture)) << proxy.err();
  {
    LoopbackClient client(play);
    // Waits until the session has named the command to the player, so that it is not sent before
    // the session can take it.
    ASSERT_TRUE(WaitFor([&] { return client.received().find("veskdump") != std::string::npos; }));
    client.Send("#veskdump\r\n");
    // The plugin's own words, which name the file as it always does.
    ASSERT_TRUE(WaitFor([&] {
      return client.received().ends_with(
          "[Korvath Communication Parser] Text buffer dumped to Dump.txt\r\n");
    }));
    client.Close();
    // The size is checked first so that front() is valid. Waiting for the game's side to close
    // gives the proxy time to end the session before the signal, as the line "game connection
    // closed" below requires.
    ASSERT_TRUE(WaitFor([&] { return peers.size() == 1; }));
    ASSERT_TRUE(
        WaitFor([&] { return peers.front()->state() == QAbstractSocket::UnconnectedState; }));
  }
  EXPECT_TRUE(QFile::exists(logs + QStringLiteral("/Dump.txt")));
  // A relative path here means the test's working directory, which the proxy shares; the dump must
  // not land there.
  EXPECT_FALSE(QFile::exists(QStringLiteral("Dump.txt")));
  proxy.Signal(SIGTERM);
  ASSERT_EQ(proxy.WaitExit(), 0) << proxy.err();
  const std::string said = proxy.err();
  // Expected in both runs: --quiet does not hide where a dump went, because the player's own
  // message names the file without its folder.
  EXPECT_NE(said.find("vesk proxy: session 1: dump file written to " + logs.toStdString() +
                      "/Dump.txt\n"),
            std::string::npos)
      << said;
  for (const char* line : {"vesk proxy: session 1: client 127.0.0.1:",
                           "vesk proxy: session 1: connected to the game at 127.0.0.1:",
                           "vesk proxy: session 1: game connection closed\n"}) {
    // Compares "not found" with `quiet`, so each line must be missing from the quiet run and
    // present in the other.
    EXPECT_EQ(said.find(line) == std::string::npos, quiet) << line << "\n" << said;
  }
}

TEST(ProxyCommandTest, TakesAGameFromTheDefaultConfigurationFile) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QTcpServer game;
  ASSERT_TRUE(game.listen(QHostAddress::LocalHost, 0));
  // Two sections, so that --game has to choose: taking the game from [other] would lead to port 1
  // and not to this test's server. %1 is filled with the port first, then %2 with the settings
  // path.
  const QByteArray config = QStringLiteral(
                                "[other]\ngame = 127.0.0.1:1\n\n[korvath]\ngame = 127.0.0.1:%1\n"
                                "listen = 127.0.0.1:0\nsettings = %2\nquiet = 1\n")
                                .arg(game.serverPort())
                                .arg(folder.filePath(QStringLiteral("vesk.ini")))
                                .toUtf8();
  // The command line wins: a capture port of its own.
  ProxyProcess proxy({QStringLiteral("--game"), QStringLiteral("korvath"),
                      QStringLiteral("--capture-listen"), QStringLiteral("127.0.0.1:0")},
                     config);
  quint16 play = 0;
  quint16 capture = 0;
  ASSERT_TRUE(proxy.WaitStarted(&play, &capture)) << proxy.err();
  // err() holds only what was read up to the start line, so the section must have been announced
  // by then.
  EXPECT_NE(proxy.err().find("vesk proxy: options of [korvath] in " +
                             proxy.config_path().toStdString() + "\n"),
            std::string::npos)
      << proxy.err();
  LoopbackClient client(play);
  // The connection is left pending and never taken; that it arrived at all proves that the game's
  // address came from the [korvath] section.
  ASSERT_TRUE(WaitFor([&] { return game.hasPendingConnections(); }));
  proxy.Signal(SIGTERM);
  EXPECT_EQ(proxy.WaitExit(), 0) << proxy.err();
  // quiet = 1 held: no line for the client.
  EXPECT_EQ(proxy.err().find("client 127.0.0.1"), std::string::npos) << proxy.err();
}

TEST(ProxyCommandTest, AnUnreadableConfigurationLineIsOneMessageWithItsPlace) {
  ProxyProcess proxy({QStringLiteral("127.0.0.1:4000")},
                     QByteArray("[korvath]\nlisten = 127.0.0.1:0\nthe game\n"));
  EXPECT_EQ(proxy.WaitExit(), 2);
  // The bad line is the third, hence ":3:". The whole output is compared, so neither a hint nor a
  // second message may follow.
  EXPECT_EQ(proxy.err(), "vesk proxy: " + proxy.config_path().toStdString() +
                             ":3: neither a comment, a [section] line nor a KEY=VALUE line\n");
}

// The generator gives false and then true, so the runs are named Told and Quiet.
INSTANTIATE_TEST_SUITE_P(Console, ProxyCommandConsoleTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Quiet" : "Told"; });

// The parameter is the signal's number, which the test hands to Signal unchanged; the names keep
// that number out of the test's title.
INSTANTIATE_TEST_SUITE_P(Signals, ProxyCommandRunTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return info.param == SIGTERM ? "Term" : "Int"; });

}  // namespace
}  // namespace vesk
