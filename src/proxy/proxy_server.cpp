#include "proxy/proxy_server.h"

#include <fcntl.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <string_view>

#include "proxy/accept_retry.h"
#include "proxy/client_socket.h"
#include "proxy/reconnect_pause.h"
#include "proxy/tcp_listen.h"
#include "proxy/warning_tally.h"
#include "telnet/mxp_offer.h"
#include "telnet/telnet_stream.h"

namespace vesk {
namespace {

// What one read takes from a socket, and the most each socket buffers
// unread: a peer that sends faster than the other side takes is held back
// by TCP at about this much.
constexpr qint64 kReadChunk = qint64{256} * 1024;
// Output waiting to be sent to a peer above which the other peer is not read.
// A client is not read either while its own output is above it: the lines it
// types may be answered to it (a plugin command, "#say"), so a client that
// types but does not read would otherwise grow its output without end.
constexpr qint64 kHighWater = qint64{256} * 1024;
// What one read takes from a client. A typed line's answer may be ten times
// the line ("#veskon;#veskon;..."), so what one read adds above the
// high-water mark stays near this times ten.
constexpr qint64 kClientReadChunk = qint64{16} * 1024;
// How long a closing connection may take to send what is pending.
constexpr int kCloseGraceMs = 5000;
// How long what a departed client typed waits to be taken by the game (and
// for the game's connection to be made); then the session ends all the same,
// so that with the close's grace it is gone within 10 s whatever the game
// does.
constexpr int kTypedTextWaitMs = 5000;
// Reads per socket and pump, so that one busy session does not hold up others.
constexpr int kReadsPerPump = 4;
// A client that has shut its sending side still gets the game's answer: its
// session ends once the game has sent nothing for this long (from the end of
// the client's input or the game's last text, whichever is later) ...
constexpr int kHalfClosedQuietMs = 2000;
// ... or this long after the end of its input, whatever the game does.
constexpr int kHalfClosedMostMs = 10000;
// A client held back (the game takes its typed bytes slower than it types)
// is sent a telnet no-op after this long without output: if it has closed,
// its host answers with a reset, so that the session ends although the end
// of its stream waits behind bytes the game does not take.
constexpr int kStallProbeMs = 1000;

// Why the game's connection could not be made, as the player reads it: the
// error it signalled, since by the time the socket is seen closed Qt may
// have set it to "Unknown error".
std::string ConnectFailure(QAbstractSocket::SocketError error, const QAbstractSocket& game) {
  switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
      return "connection refused";
    case QAbstractSocket::HostNotFoundError:
      return "host not found";
    case QAbstractSocket::SocketTimeoutError:
      return "timed out";
    case QAbstractSocket::NetworkError:
      return "network unreachable";
    default:
      return game.errorString().toStdString();
  }
}

std::string PeerAddress(const QHostAddress& address, quint16 port) {
  const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                           ? QStringLiteral("[%1]").arg(address.toString())
                           : address.toString();
  return host.toStdString() + ":" + std::to_string(port);
}

}  // namespace

struct ProxyServer::Connection final : TelnetRelay::Host {
  Connection(ProxyServer& proxy, ProxyHost& session_host)
      : server(proxy), host(session_host), relay(*this) {
    retry.setSingleShot(true);
  }
  ~Connection() override {
    // The session's warnings that came again: how often, once it is over.
    for (const std::string& repeats : warnings.Repeats()) {
      host.Report("session " + std::to_string(handle) + ": " + repeats);
    }
    if (game != nullptr) {
      game->disconnect();
      game->abort();
      game->deleteLater();
    }
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void FilterGameText(std::string& text) override { host.GameText(handle, text); }
  void ReleaseGameText(ReleaseKind kind, std::string& text) override {
    host.ReleaseGameText(handle, kind, text);
  }
  std::string_view HeldBackText() override { return host.HeldBackText(handle); }
  void TypedLine(const std::string& line) override {
    if (stage == Stage::Waiting) {
      server.WaitingLine(*this, line);
    } else {
      host.TypedLine(handle, line, relay.TypingHidden());
    }
  }
  void Warn(const std::string& message) override {
    if (warnings.Count(message)) host.Report("session " + std::to_string(handle) + ": " + message);
  }

  // Waiting: the game has gone and the next attempt waits for `retry`.
  enum class Stage { Connecting, Open, Waiting, Closed };

  ProxyServer& server;
  ProxyHost& host;
  TelnetRelay relay;
  std::int32_t handle = 0;
  std::string client_address;
  std::unique_ptr<ClientSocket> client;
  QSslSocket* game = nullptr;
  QAbstractSocket::SocketError game_error = QAbstractSocket::UnknownSocketError;
  bool error_awaited = false;
  QDeadlineTimer mxp_answer_due;
  QElapsedTimer since_game_read;  // started at the last read of the game's bytes
  bool message_watch_armed = false;
  Stage stage = Stage::Connecting;
  QTimer retry;
  int attempts = 0;             // since the game was last connected
  bool game_connected = false;  // OnConnect came, OnDisconnect not yet
  // The game's pauses, timed from its last text while something is held
  // back; a pause that has passed is due until the session is serviced.
  QTimer pause;
  QTimer long_pause;
  std::optional<ReleaseKind> release_due;
  WarningTally warnings;
  // Set once the client has left with typed bytes still to be read.
  std::optional<QDeadlineTimer> typed_due;
  // Started once a client that shut its sending side has had all it typed
  // read.
  QElapsedTimer half_closed;
  // Looks at a client that has left or ended its input again when the wait
  // for its typed bytes or for the game's answer may be over.
  QTimer gone_check;
};

ProxyServer::ProxyServer(ProxyHost& host, GameServer game) : host_(host), game_(std::move(game)) {
  listener_.setMaxPendingConnections(1000);
  connect(&listener_, &QTcpServer::newConnection, this, [this] {
    if (host_.busy() || servicing_ || shutting_down_) {
      RequestPump();
      return;
    }
    servicing_ = true;
    Accept();
    servicing_ = false;
  });
  RetryFailedAccepts(listener_, [this](const std::string& line) { host_.Report(line); });
  host_.SetIdleCallback([this] {
    if (end_sessions_due_) {
      const int grace_ms = *end_sessions_due_;
      end_sessions_due_.reset();
      EndSessions(grace_ms);
    }
    if (pump_wanted_) {
      pump_wanted_ = false;
      RequestPump();
    }
  });
}

ProxyServer::~ProxyServer() {
  host_.SetIdleCallback(nullptr);
  connections_.clear();
}

bool ProxyServer::Listen(const ListenAddress& address, QString* error) {
  return ListenOn(listener_, address, error);
}

ListenAddress ProxyServer::listening_address() const { return ListeningAddress(listener_); }

std::size_t ProxyServer::largest_waiting_commands() const {
  std::size_t largest = 0;
  for (const auto& connection : connections_) {
    largest = std::max(largest, connection->relay.waiting_command_bytes());
  }
  return largest;
}

qint64 ProxyServer::largest_unsent_to_client() const {
  qint64 largest = 0;
  for (const auto& connection : connections_) {
    largest = std::max(largest, static_cast<qint64>(connection->client->bytes_to_write()));
  }
  return largest;
}

void ProxyServer::RequestPump() {
  if (pump_scheduled_) return;
  pump_scheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    pump_scheduled_ = false;
    Pump();
  });
}

void ProxyServer::Pump() {
  if (host_.busy()) {
    // A plugin event runs a modal loop: everything waits for its end.
    pump_wanted_ = true;
    return;
  }
  servicing_ = true;
  if (!shutting_down_) Accept();
  for (auto it = connections_.begin(); it != connections_.end();) {
    Connection& connection = **it;
    Service(connection);
    const bool gone = connection.stage == Connection::Stage::Closed &&
                      connection.client->closed() &&
                      connection.game->state() == QAbstractSocket::UnconnectedState;
    it = gone ? connections_.erase(it) : std::next(it);
  }
  servicing_ = false;
  if (shutting_down_ && connections_.empty() && on_closed_) {
    // Taken out first: it may end the event loop, or this server.
    const std::function<void()> closed = std::move(on_closed_);
    on_closed_ = nullptr;
    closed();
  }
}

void ProxyServer::OnActivity(Connection& connection) {
  // Only the connection that has something to do is looked at; a busy host
  // or a service already running (a socket may signal from inside a write)
  // leaves it to the next pump, which looks at all.
  if (host_.busy() || servicing_) {
    RequestPump();
    return;
  }
  servicing_ = true;
  Service(connection);
  servicing_ = false;
  // A closed connection is let go by a pump, once its sockets are closed.
  if (connection.stage == Connection::Stage::Closed) RequestPump();
}

void ProxyServer::Accept() {
  while (QTcpSocket* client = listener_.nextPendingConnection()) {
    if (connections_.size() >= max_connections_) {
      Refuse(*client,
             std::to_string(max_connections_) + " clients are connected, the most it takes");
      continue;
    }
    if (refused_ > 1) Say(std::to_string(refused_) + " clients in all were refused", true);
    refused_ = 0;
    // Qt's socket is let go of, its descriptor kept (see client_socket.h),
    // with what Qt had read of it already.
    const int descriptor =
        client->state() == QAbstractSocket::ConnectedState
            ? ::fcntl(static_cast<int>(client->socketDescriptor()), F_DUPFD_CLOEXEC, 0)
            : -1;
    if (descriptor < 0 && client->state() == QAbstractSocket::ConnectedState) {
      Refuse(*client, "no descriptor is free for another client");
      continue;
    }
    const QByteArray early = client->readAll();
    const std::string address = PeerAddress(client->peerAddress(), client->peerPort());
    client->abort();
    client->deleteLater();
    auto connection = std::make_unique<Connection>(*this, host_);
    Connection* const raw = connection.get();
    connection->client = std::make_unique<ClientSocket>(
        descriptor, std::string(early.constData(), static_cast<std::size_t>(early.size())),
        static_cast<std::size_t>(kReadChunk), [this, raw] { OnActivity(*raw); });
    connection->client->SetProbe({static_cast<char>(kIac), static_cast<char>(kTelnetNop)},
                                 kStallProbeMs);
    connection->gone_check.setSingleShot(true);
    connection->gone_check.setTimerType(Qt::PreciseTimer);
    connect(&connection->gone_check, &QTimer::timeout, this, [this, raw] { OnActivity(*raw); });
    connect(&connection->retry, &QTimer::timeout, this, [this, raw] {
      if (raw->stage == Connection::Stage::Waiting) ConnectGame(*raw);
    });
    for (QTimer* timer : {&connection->pause, &connection->long_pause}) {
      timer->setSingleShot(true);
      const ReleaseKind kind =
          timer == &connection->pause ? ReleaseKind::kPause : ReleaseKind::kLongPause;
      connect(timer, &QTimer::timeout, this, [this, raw, kind] {
        // The long pause includes the short one.
        if (!raw->release_due || kind == ReleaseKind::kLongPause) raw->release_due = kind;
        OnActivity(*raw);
      });
    }
    // The session is named after the world it plays, as a host names its
    // connection windows.
    const std::string game_host = game_.host.toStdString();
    connection->relay.OfferMxp();
    connection->mxp_answer_due.setRemainingTime(mxp_answer_wait_ms_);
    ServiceLater(*raw, mxp_answer_wait_ms_);
    connection->handle = host_.OpenSession(
        connection->relay, game_host + ":" + std::to_string(game_.port), game_host, game_.port);
    connection->client_address = address;
    Tell(*connection, "client " + connection->client_address + " connected");
    FlushOutput(*connection);
    connections_.push_back(std::move(connection));
    ConnectGame(*raw);
  }
}

void ProxyServer::ConnectGame(Connection& connection) {
  if (connection.game != nullptr) {
    // The last attempt's socket; its signals could only confuse this one.
    connection.game->disconnect();
    connection.game->abort();
    connection.game->deleteLater();
  }
  connection.game = new QSslSocket(this);
  QSslSocket* game = connection.game;
  game->setReadBufferSize(kReadChunk);
  connection.game_error = QAbstractSocket::UnknownSocketError;
  connection.error_awaited = false;
  connection.stage = Connection::Stage::Connecting;
  Connection* const raw = &connection;
  // Kept before the activity that may look at it.
  connect(game, &QAbstractSocket::errorOccurred, this,
          [raw](QAbstractSocket::SocketError error) { raw->game_error = error; });
  const auto activity = [this, raw] { OnActivity(*raw); };
  connect(game, &QAbstractSocket::readyRead, this, activity);
  connect(game, &QAbstractSocket::bytesWritten, this, activity);
  connect(game, &QAbstractSocket::stateChanged, this, activity);
  connect(game, &QAbstractSocket::errorOccurred, this, activity);
  connect(game, &QSslSocket::encrypted, this, activity);
  if (game_.tls && !game_.verify_certificate) game->setPeerVerifyMode(QSslSocket::VerifyNone);
  if (game_.tls) {
    game->connectToHostEncrypted(game_.host, game_.port);
  } else {
    game->connectToHost(game_.host, game_.port);
  }
}

void ProxyServer::WaitForGame(Connection& connection, const std::string& why, bool failure) {
  StopPauses(connection);
  // The game's last words reach the client before it is told that the game
  // went.
  connection.relay.ReleaseHeldText(ReleaseKind::kEnd);
  connection.relay.ServerEnded();
  if (connection.game_connected) {
    connection.game_connected = false;
    host_.Disconnected(connection.handle);
  }
  ++connection.attempts;
  const int pause = ReconnectPauseSeconds(connection.attempts);
  const std::string when = "connecting again in " + std::to_string(pause) + " s";
  const char command = host_.command_char();
  connection.relay.ShowLineToClient("vesk proxy: " + why + "; " + when + " (" + command +
                                    "reconnect: now, " + command + "disconnect: stop)");
  if (failure) {
    TellFailure(connection, why + "; " + when);
  } else {
    Tell(connection, why + "; " + when);
  }
  FlushOutput(connection);
  connection.stage = Connection::Stage::Waiting;
  connection.retry.start(pause * 1000);
}

void ProxyServer::WaitingLine(Connection& connection, const std::string& line) {
  const std::string command(1, host_.command_char());
  if (line == command + "reconnect") {
    connection.retry.stop();
    connection.relay.ShowLineToClient("vesk proxy: connecting to the game at " + GameAddress());
    // Run once this line's reading has returned.
    connection.retry.start(0);
  } else if (line == command + "disconnect") {
    connection.retry.stop();
    connection.relay.ShowLineToClient("vesk proxy: no longer connecting to the game");
    Tell(connection, "the client stopped waiting for the game");
    EndWaiting(connection);
  } else {
    connection.relay.ShowLineToClient("vesk proxy: not connected to the game (" + command +
                                      "reconnect: connect now, " + command + "disconnect: stop)");
  }
}

void ProxyServer::EndWaiting(Connection& connection) {
  connection.retry.stop();
  Tell(connection, "client " + connection.client_address + " disconnected");
  host_.CloseSession(connection.handle);
  FlushOutput(connection);
  connection.client->Close(kCloseGraceMs);
  if (connection.game != nullptr) connection.game->abort();
  connection.stage = Connection::Stage::Closed;
}

void ProxyServer::Refuse(QTcpSocket& client, const std::string& why) {
  // Told once for a run of them, so that a flood does not flood the console.
  if (refused_++ == 0) {
    Say("client " + PeerAddress(client.peerAddress(), client.peerPort()) + " refused: " + why,
        true);
  }
  const std::string line = "vesk proxy: " + why + "; try again later\r\n";
  connect(&client, &QAbstractSocket::disconnected, &client, &QObject::deleteLater);
  client.write(line.data(), static_cast<qint64>(line.size()));
  client.disconnectFromHost();
  if (client.state() != QAbstractSocket::UnconnectedState) {
    QTimer::singleShot(kCloseGraceMs, &client, [&client] {
      client.abort();
      client.deleteLater();
    });
  }
}

void ProxyServer::ServiceLater(Connection& connection, int milliseconds) {
  Connection* const raw = &connection;
  // Precise: a coarse timer may fire before a deadline of the same length
  // has passed, and nothing else may come to look again.
  QTimer::singleShot(milliseconds, Qt::PreciseTimer, this, [this, raw] {
    // The connection may have ended meanwhile.
    for (const auto& open : connections_) {
      if (open.get() == raw) OnActivity(*raw);
    }
  });
}

bool ProxyServer::ClientGone(Connection& connection) {
  ClientSocket& client = *connection.client;
  if (!client.read_ended()) return false;
  if (client.bytes_available() == 0) return !client.writable() || HalfCloseOver(connection);
  // What it typed before it left still goes to the game, for a while.
  if (!connection.typed_due) connection.typed_due.emplace(kTypedTextWaitMs);
  if (!connection.typed_due->hasExpired()) {
    // Looked at again then, whether or not anything else happens.
    connection.gone_check.start(static_cast<int>(connection.typed_due->remainingTime()) + 1);
    return false;
  }
  TellFailure(connection, std::to_string(client.bytes_available()) +
                              " bytes that the client typed before it left were not sent: the game "
                              "did not take them within " +
                              std::to_string(kTypedTextWaitMs / 1000) + " s");
  return true;
}

bool ProxyServer::HalfCloseOver(Connection& connection) {
  if (!connection.half_closed.isValid()) connection.half_closed.start();
  const qint64 since_end = connection.half_closed.elapsed();
  const qint64 quiet = connection.since_game_read.isValid()
                           ? std::min(since_end, connection.since_game_read.elapsed())
                           : since_end;
  if (quiet >= kHalfClosedQuietMs || since_end >= kHalfClosedMostMs) return true;
  connection.gone_check.start(
      static_cast<int>(std::min(kHalfClosedQuietMs - quiet, kHalfClosedMostMs - since_end) + 1));
  return false;
}

void ProxyServer::Service(Connection& connection) {
  if (connection.stage == Connection::Stage::Connecting) {
    QSslSocket& game = *connection.game;
    if (ClientGone(connection)) {
      // The client left before the game answered.
      Tell(connection, "client " + connection.client_address + " left");
      game.abort();
      host_.CloseSession(connection.handle);
      connection.client->Abort();
      connection.stage = Connection::Stage::Closed;
      return;
    }
    // A game that spoke and closed before the session opened is still heard:
    // the session opens for what it said, and ends as after any close.
    const bool spoke_and_left =
        game.state() == QAbstractSocket::UnconnectedState && game.bytesAvailable() > 0;
    if (spoke_and_left || (game.state() == QAbstractSocket::ConnectedState &&
                           (!game_.tls || game.isEncrypted()) && MxpSettled(connection))) {
      connection.stage = Connection::Stage::Open;
      connection.attempts = 0;
      connection.game_connected = true;
      Tell(connection, "connected to the game at " + GameAddress());
      host_.Connected(connection.handle);
      FlushOutput(connection);
    } else if (game.state() == QAbstractSocket::UnconnectedState) {
      if (connection.game_error == QAbstractSocket::UnknownSocketError &&
          !connection.error_awaited) {
        // Qt tells the socket's error just after its state: once round the
        // event loop, so that the reason is known.
        connection.error_awaited = true;
        RequestPump();
        return;
      }
      // A game that took the connection and closed it again was reached.
      const QAbstractSocket::SocketError error =
          connection.game_error == QAbstractSocket::UnknownSocketError ? game.error()
                                                                       : connection.game_error;
      const std::string failure =
          error == QAbstractSocket::RemoteHostClosedError
              ? "the game at " + GameAddress() + " closed the connection at once"
              : "cannot connect to the game at " + GameAddress() + ": " +
                    ConnectFailure(error, game);
      if (reconnect_) {
        WaitForGame(connection, failure, true);
        return;
      }
      connection.relay.ShowLineToClient("vesk proxy: " + failure);
      TellFailure(connection, failure);
      Tell(connection, "client " + connection.client_address + " disconnected");
      host_.CloseSession(connection.handle);
      FlushOutput(connection);
      connection.client->Close(kCloseGraceMs);
      connection.stage = Connection::Stage::Closed;
      return;
    } else {
      return;
    }
  }
  if (connection.stage == Connection::Stage::Open) ServiceOpen(connection);
  if (connection.stage == Connection::Stage::Waiting) {
    // Only typed lines count now; the client's telnet has no game to go to.
    // Each refused line has a note: a client that does not read is read no
    // further, as when the game is there.
    ClientSocket& client = *connection.client;
    const auto readable = [&] {
      return connection.stage == Connection::Stage::Waiting && client.bytes_available() > 0 &&
             client.bytes_to_write() < static_cast<std::size_t>(kHighWater);
    };
    for (int reads = 0; reads < kReadsPerPump && readable(); ++reads) {
      connection.relay.FromClient(Read(client, kClientReadChunk));
      connection.relay.server_output().clear();
      FlushOutput(connection);
    }
    if (readable()) {
      RequestPump();
    } else if (connection.stage == Connection::Stage::Waiting && client.read_ended() &&
               client.bytes_available() == 0) {
      // Nothing more can come from it, and there is no game to answer it.
      Tell(connection, "client " + connection.client_address + " left");
      connection.retry.stop();
      host_.CloseSession(connection.handle);
      connection.client->Close(kCloseGraceMs);
      if (connection.game != nullptr) connection.game->abort();
      connection.stage = Connection::Stage::Closed;
    }
  }
}

void ProxyServer::ServiceOpen(Connection& connection) {
  ClientSocket& client = *connection.client;
  const auto client_backed_up = [&] {
    return client.bytes_to_write() >= static_cast<std::size_t>(kHighWater);
  };
  QSslSocket& game = *connection.game;
  TelnetRelay& relay = connection.relay;
  // The game is read no further while its client's output or its commands
  // behind held-back text are past their bounds.
  const auto game_held = [&] { return client_backed_up() || relay.commands_backed_up(); };
  // What the relay still holds of the game's last read (a compressed stream
  // inflates in steps) comes first; the game is read again once it is gone.
  // Both wait while the game is held.
  for (int reads = 0; reads < kReadsPerPump && !game_held(); ++reads) {
    if (relay.server_pending()) {
      relay.ContinueFromServer();
    } else if (game.bytesAvailable() > 0) {
      relay.FromServer(Read(game, kReadChunk));
    } else {
      break;
    }
    connection.since_game_read.start();
    FlushOutput(connection);
    if (connection.relay.failure()) {
      if (reconnect_) {
        // Nothing more of this connection can be read: to the player it is
        // a dropped one. Its signals go first, so that its closing is not
        // taken for the game's.
        const std::string failure = *connection.relay.failure();
        game.disconnect();
        game.abort();
        WaitForGame(connection, failure, true);
        return;
      }
      Close(connection, QString::fromStdString(*connection.relay.failure()), Closer::Proxy);
      return;
    }
    TimePauses(connection);
  }
  // A game held back for its commands has paused as far as the filter can
  // tell: its pauses let the held text, and the commands behind it, go.
  if (connection.release_due && (game.bytesAvailable() == 0 || relay.commands_backed_up())) {
    ReleaseAfterPause(connection);
  }
  const auto client_readable = [&] {
    return client.bytes_available() > 0 && game.bytesToWrite() < kHighWater && !client_backed_up();
  };
  for (int reads = 0; reads < kReadsPerPump && client_readable(); ++reads) {
    connection.relay.FromClient(Read(client, kClientReadChunk));
    FlushOutput(connection);
  }
  const bool game_gone = game.state() != QAbstractSocket::ConnectedState &&
                         game.bytesAvailable() == 0 && !relay.server_pending();
  const bool client_gone = ClientGone(connection);
  if (game_gone && !client_gone && reconnect_) {
    WaitForGame(connection, "the game closed the connection", false);
    return;
  }
  if (game_gone || client_gone) {
    Close(connection, QString(), game_gone ? Closer::Game : Closer::Client);
    return;
  }
  if (((game.bytesAvailable() > 0 || relay.server_pending()) && !game_held()) ||
      client_readable()) {
    RequestPump();
  }
}

bool ProxyServer::MxpSettled(Connection& connection) {
  if (connection.relay.mxp_answered()) return true;
  // Only the client's telnet commands in front of its answer are taken now;
  // what it types waits for the session to be open.
  std::size_t end = 0;
  if (MxpAnswerAtFront(connection.client->Peek(), &end)) {
    connection.relay.FromClient(Read(*connection.client, static_cast<qint64>(end)));
    FlushOutput(connection);
    return true;
  }
  return connection.mxp_answer_due.hasExpired();
}

std::string_view ProxyServer::Read(QAbstractSocket& socket, qint64 most) {
  const qint64 got = socket.read(read_buffer(), std::min(most, kReadChunk));
  return {read_buffer_.get(), got > 0 ? static_cast<std::size_t>(got) : 0};
}

std::string_view ProxyServer::Read(ClientSocket& socket, qint64 most) {
  const std::size_t got =
      socket.Read(read_buffer(), static_cast<std::size_t>(std::min(most, kReadChunk)));
  return {read_buffer_.get(), got};
}

char* ProxyServer::read_buffer() {
  if (!read_buffer_) {
    read_buffer_ = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(kReadChunk));
  }
  return read_buffer_.get();
}

void ProxyServer::TimePauses(Connection& connection) {
  connection.release_due.reset();
  if (host_.HeldBackText(connection.handle).empty()) {
    connection.pause.stop();
    connection.long_pause.stop();
    return;
  }
  connection.pause.start(pause_ms_);
  connection.long_pause.start(long_pause_ms_);
}

void ProxyServer::ReleaseAfterPause(Connection& connection) {
  const ReleaseKind kind = *connection.release_due;
  connection.release_due.reset();
  connection.relay.ReleaseHeldText(kind);
  // What the long pause leaves held (a lone CR, blank lines after a prompt)
  // waits for the game's next text, which is not read while the commands
  // behind it are past their bound: they go ahead of it, so that the
  // session never stalls.
  if (kind == ReleaseKind::kLongPause && connection.relay.commands_backed_up()) {
    connection.relay.SendCommandsEarly();
  }
  FlushOutput(connection);
}

void ProxyServer::StopPauses(Connection& connection) {
  connection.pause.stop();
  connection.long_pause.stop();
  connection.release_due.reset();
}

void ProxyServer::Close(Connection& connection, const QString& reason, Closer closer) {
  StopPauses(connection);
  connection.gone_check.stop();
  // A game that closes, or a proxy that ends, lets go of the game's last
  // words before the client's connection closes; so does a client that
  // only shut its sending side, which still reads them.
  if (closer != Closer::Client || connection.client->writable()) {
    connection.relay.ReleaseHeldText(ReleaseKind::kEnd);
  }
  if (!reason.isEmpty()) {
    connection.relay.ShowLineToClient("vesk proxy: " + reason.toStdString());
  }
  const std::string client = "client " + connection.client_address;
  if (closer == Closer::Client) {
    Tell(connection, client + " left");
    Tell(connection, "game connection closed");
  } else {
    if (closer == Closer::Game) {
      Tell(connection, "the game closed the connection");
    } else if (reason.isEmpty()) {
      Tell(connection, "game connection closed");
    } else {
      TellFailure(connection, "game connection closed: " + reason.toStdString());
    }
    Tell(connection, client + " disconnected");
  }
  connection.relay.FlushCommands();
  host_.Disconnected(connection.handle);
  host_.CloseSession(connection.handle);
  FlushOutput(connection);
  connection.client->Close(kCloseGraceMs);
  connection.game->disconnectFromHost();
  QTimer::singleShot(kCloseGraceMs, connection.game, &QAbstractSocket::abort);
  connection.stage = Connection::Stage::Closed;
}

void ProxyServer::FlushOutput(Connection& connection) {
  WatchWaitingMessages(connection);
  std::string& to_client = connection.relay.client_output();
  if (!to_client.empty()) {
    connection.client->Write(to_client);
    to_client.clear();
  }
  std::string& to_server = connection.relay.server_output();
  if (!to_server.empty()) {
    if (connection.game->state() == QAbstractSocket::ConnectedState) {
      connection.game->write(to_server.data(), static_cast<qint64>(to_server.size()));
      connection.game->flush();
    }
    to_server.clear();
  }
}

void ProxyServer::WatchWaitingMessages(Connection& connection) {
  if (!connection.relay.messages_waiting() || connection.message_watch_armed) return;
  const bool unread = connection.game->bytesAvailable() > 0;
  const qint64 quiet =
      connection.since_game_read.isValid() ? connection.since_game_read.elapsed() : 0;
  if (!unread && quiet >= open_line_wait_ms_) {
    connection.relay.ReleaseMessages();
    return;
  }
  // Looked at again once the game may have paused long enough; game text
  // that ends the line lets the messages go before that.
  connection.message_watch_armed = true;
  const qint64 remaining = unread ? open_line_wait_ms_ : open_line_wait_ms_ - quiet;
  Connection* const raw = &connection;
  QTimer::singleShot(static_cast<int>(remaining), this, [this, raw] {
    for (const auto& open : connections_) {
      if (open.get() != raw) continue;
      raw->message_watch_armed = false;
      FlushOutput(*raw);
    }
  });
}

void ProxyServer::Shutdown(int grace_ms, std::function<void()> closed) {
  on_closed_ = std::move(closed);
  if (shutting_down_) {
    RequestPump();
    return;
  }
  shutting_down_ = true;
  listener_.close();
  // The sessions' last events wait for the plugin to be free.
  if (host_.busy()) {
    end_sessions_due_ = grace_ms;
    return;
  }
  EndSessions(grace_ms);
}

void ProxyServer::EndSessions(int grace_ms) {
  QTimer::singleShot(grace_ms, this, [this] {
    // A socket's signals only ask for a pump while they are dropped.
    servicing_ = true;
    for (const auto& connection : connections_) {
      connection->client->Abort();
      if (connection->game != nullptr) connection->game->abort();
    }
    servicing_ = false;
    RequestPump();
  });
  for (const auto& connection : connections_) {
    if (connection->stage == Connection::Stage::Open) {
      Close(*connection, QString(), Closer::Proxy);
    } else if (connection->stage == Connection::Stage::Waiting) {
      EndWaiting(*connection);
    } else if (connection->stage == Connection::Stage::Connecting) {
      Tell(*connection, "client " + connection->client_address + " disconnected");
      connection->game->abort();
      host_.CloseSession(connection->handle);
      connection->client->Close(kCloseGraceMs);
      connection->stage = Connection::Stage::Closed;
    }
  }
  RequestPump();
}

void ProxyServer::Tell(const Connection& connection, const std::string& line) const {
  Say("session " + std::to_string(connection.handle) + ": " + line, false);
}

void ProxyServer::TellFailure(const Connection& connection, const std::string& line) const {
  Say("session " + std::to_string(connection.handle) + ": " + line, true);
}

void ProxyServer::Say(const std::string& line, bool failure) const {
  // A failure is told whatever quiet says: every failure is visible.
  if (console_ && (failure || !quiet_)) console_(line);
}

std::string ProxyServer::GameAddress() const {
  return FormatListenAddress({game_.host.toStdString(), game_.port});
}

}  // namespace vesk
