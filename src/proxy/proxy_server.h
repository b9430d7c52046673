// The proxy's network side, on Qt Network: it listens for MUD clients, makes
// each connection a session of the ProxyHost with its own connection to the
// game server (plain or TLS), and moves bytes between the sockets and the
// session's TelnetRelay. Runs on the thread of the Qt event loop.
//
// With reconnecting on, a session whose game closes or drops the connection
// (or cannot be reached, or sends a compressed stream that breaks) keeps its
// client: the plugin has OnDisconnect, the client is told on a line of its
// own, and the game is connected again after growing pauses
// (reconnect_pause.h), when OnConnect comes again for the same session. While
// it waits, the client's "#reconnect" tries at once and "#disconnect" ends the
// session (with the host's command character); other lines are refused with a
// note.
//
// A session's OnConnect waits for the game's connection and for the client's
// answer to the offer of MXP (see mxp_offer.h), a second at most, so that
// the welcome line's link is sent as the client can show it.
//
// A socket's signal services its own connection at once; Pump, scheduled
// when that cannot be done, services all of them. While the host is busy (a
// plugin event runs a modal dialog or message box, whose nested event loop
// still delivers signals) nothing is serviced, and Pump runs again
// once the host is free, so no event reaches the plugin re-entrantly. Held
// data stays in the sockets: their read buffers are bounded, so TCP's flow
// control holds the peers back instead of anything being dropped. The same
// bound holds when a client does not read: neither its game server (nor the
// rest of a compressed read inflated) nor the client itself (whose typed
// commands may be answered to it) is read while the client's unsent output
// is above a high-water mark. A game is not read either while its telnet
// commands that wait behind held-back text are past their bound; its pauses
// then let the text and the commands go.
#pragma once

#include <QAbstractSocket>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "proxy/listen_address.h"
#include "proxy/proxy_host.h"

namespace vesk {

class ClientSocket;

struct GameServer {
  QString host;
  quint16 port = 0;
  bool tls = false;
  bool verify_certificate = true;  // with tls only
};

class ProxyServer final : public QObject {
 public:
  ProxyServer(ProxyHost& host, GameServer game);
  ~ProxyServer() override;

  // How long a new session waits for its client's answer to the offer of
  // MXP before the game's connection counts as made (OnConnect).
  void SetMxpAnswerWait(int milliseconds) { mxp_answer_wait_ms_ = milliseconds; }
  // How long the game must have sent nothing before a message that waits
  // for the game's open line goes out after it (the line is a prompt that
  // waits for the player, not a line arriving in pieces).
  void SetOpenLineWait(int milliseconds) { open_line_wait_ms_ = milliseconds; }
  // The most connections at once (kMaxConnections unless set); a client
  // beyond them is told so in one line and closed.
  void SetMaxConnections(std::size_t count) { max_connections_ = count; }
  static constexpr std::size_t kMaxConnections = 1000;
  // How long the game must send nothing before what the filter holds back
  // of its complete lines is shown (`pause_ms`), and of an unfinished line
  // too (`long_pause_ms`, at least `pause_ms`).
  void SetReleasePauses(int pause_ms, int long_pause_ms) {
    pause_ms_ = pause_ms;
    long_pause_ms_ = long_pause_ms;
  }
  // Receives one line (without line end) for each client that connects or
  // leaves and for each game connection made, refused or closed, each line
  // naming its session; nothing is said without one.
  void SetConsole(std::function<void(const std::string&)> console) {
    console_ = std::move(console);
  }
  // With quiet on, the console hears only failures: a game connection that
  // cannot be made or is refused (an untrusted TLS certificate among them),
  // a session ended on a broken stream, typed bytes that never reached the
  // game, clients turned away.
  void SetQuiet(bool quiet) { quiet_ = quiet; }
  // Whether a session whose game has gone waits and connects again.
  void SetReconnect(bool on) { reconnect_ = on; }

  // Listens for clients on `address` (port 0 for a free port). On failure
  // returns false with the reason in `error`.
  bool Listen(const ListenAddress& address, QString* error);
  quint16 serverPort() const { return listener_.serverPort(); }
  // Where it listens, with the port it has.
  ListenAddress listening_address() const;

  // Takes no more clients, ends every session as a closing connection does
  // (disconnect and close events) and closes the sockets once what is
  // pending has been sent; what a peer has not taken after `grace_ms` is
  // dropped. Calls `closed` once every connection has been closed and let go
  // (from the event loop, within the grace). While the host is busy (a
  // plugin event runs a modal dialog) the sessions end once it is free. A
  // second call's `closed` takes the place of the first's.
  void Shutdown(int grace_ms, std::function<void()> closed);
  // Whether every connection has been closed and let go.
  bool idle() const { return connections_.empty(); }
  // Connections not yet let go, those that count towards the most at once.
  std::size_t connection_count() const { return connections_.size(); }
  // The most that waits to be sent to any one client: what a client that
  // does not read costs the proxy.
  qint64 largest_unsent_to_client() const;
  // The most bytes of a game's telnet commands that wait behind text the
  // filter holds back, in any one session.
  std::size_t largest_waiting_commands() const;

 private:
  struct Connection;

  void RequestPump();
  void Pump();
  void OnActivity(Connection& connection);
  // Up to `most` bytes, at most one read buffer's worth.
  std::string_view Read(QAbstractSocket& socket, qint64 most);
  std::string_view Read(ClientSocket& socket, qint64 most);
  char* read_buffer();
  void Accept();
  void ConnectGame(Connection& connection);
  // `failure`: the game could not be reached, as against closing.
  void WaitForGame(Connection& connection, const std::string& why, bool failure);
  void WaitingLine(Connection& connection, const std::string& line);
  void EndWaiting(Connection& connection);
  // Tells `client` why in one line and closes it.
  void Refuse(QTcpSocket& client, const std::string& why);
  void Service(Connection& connection);
  void ServiceOpen(Connection& connection);
  bool MxpSettled(Connection& connection);
  // Services `connection` again in `milliseconds`, if it is still there.
  void ServiceLater(Connection& connection, int milliseconds);
  // Whether the client has left and nothing it typed waits any longer.
  bool ClientGone(Connection& connection);
  // For a client that has shut its sending side and had all it typed read:
  // whether the game has had its time to answer.
  bool HalfCloseOver(Connection& connection);
  // Who ends a connection, for the console.
  enum class Closer { Client, Game, Proxy };
  void Close(Connection& connection, const QString& reason, Closer closer);
  void FlushOutput(Connection& connection);
  void WatchWaitingMessages(Connection& connection);
  // After the game's text was read: the pauses are timed from now on while
  // the filter holds something back.
  void TimePauses(Connection& connection);
  void ReleaseAfterPause(Connection& connection);
  void StopPauses(Connection& connection);
  void EndSessions(int grace_ms);
  // A line of the console, and a failure, which is told also when quiet.
  void Tell(const Connection& connection, const std::string& line) const;
  void TellFailure(const Connection& connection, const std::string& line) const;
  void Say(const std::string& line, bool failure) const;
  std::string GameAddress() const;

  ProxyHost& host_;
  GameServer game_;
  QTcpServer listener_;
  std::list<std::unique_ptr<Connection>> connections_;
  std::function<void(const std::string&)> console_;
  int mxp_answer_wait_ms_ = 1000;
  bool reconnect_ = false;
  bool quiet_ = false;
  int open_line_wait_ms_ = 1000;
  std::size_t max_connections_ = kMaxConnections;
  std::size_t refused_ = 0;  // since a client was last taken
  int pause_ms_ = 150;
  int long_pause_ms_ = 1000;
  bool pump_scheduled_ = false;
  bool pump_wanted_ = false;
  bool shutting_down_ = false;
  std::function<void()> on_closed_;  // until every connection is let go
  // The grace of a shutdown that waits for the host to be free.
  std::optional<int> end_sessions_due_;
  bool servicing_ = false;
  // What one read takes, for every socket. Not filled in ahead, so that only
  // the pages that reads have used are resident.
  std::unique_ptr<char[]> read_buffer_;
};

}  // namespace vesk
