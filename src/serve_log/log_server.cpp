/*
 * Sends a log file to every client that connects and reports what the clients send back. Accept
 * makes a Client for each socket and wires its signals: arriving bytes go through the telnet
 * parser into lines or command reports, and written bytes or a timer tick call Pump, which reads
 * and queues the next blocks. Remove takes the client away when its socket disconnects. The signal
 * handlers hold plain references to the Client, so they must be cut before it is destroyed.
 */
#include "serve_log/log_server.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <optional>

#include "proxy/tcp_listen.h"
#include "serve_log/rate_pacer.h"
#include "serve_log/terminal_escape.h"
#include "telnet/line_cutter.h"
#include "telnet/telnet_stream.h"

namespace vesk {
namespace {

// The log goes out in blocks of this size, a next one only when less than a
// block waits to be written: the client's reading sets the pace.
constexpr std::size_t kBlockBytes = std::size_t{16} * 1024;
// How often a paced client's budget is looked at.
constexpr int kPaceTickMs = 10;

// A telnet command from a client, as "DO 1" or "SB 31 (4 bytes)"; empty for
// the events that are not commands.
std::string DescribeCommand(const TelnetEvent& event) {
  switch (event.kind) {
    case TelnetEvent::Kind::Negotiation: {
      // Whatever is not WILL, WONT or DO is named DONT.
      const char* const name = event.command == kTelnetWill   ? "WILL "
                               : event.command == kTelnetWont ? "WONT "
                               : event.command == kTelnetDo   ? "DO "
                                                              : "DONT ";
      return name + std::to_string(event.option);
    }
    case TelnetEvent::Kind::Command:
      return "IAC " + std::to_string(event.command);
    case TelnetEvent::Kind::Subnegotiation:
      return "SB " + std::to_string(event.option) + " (" + std::to_string(event.bytes.size()) +
             " bytes)";
    default:
      return {};
  }
}

}  // namespace

// What a client sends is telnet: its text is cut into lines, its commands
// are reported apart from the text, and none is answered (a log cannot).
struct LogServer::Client {
  // The telnet callback captures this, so a Client must stay where it was made; the list therefore
  // holds it by pointer. It copies command, whose reference need not outlast the constructor.
  Client(int client_number, QTcpSocket* client_socket,
         const std::function<void(const std::string&)>& line, const std::function<void()>& cut,
         const std::function<void(const std::string&)>& command)
      : number(client_number),
        socket(client_socket),
        lines(line, cut),
        telnet([this, command](const TelnetEvent& event) {
          if (event.kind == TelnetEvent::Kind::Text) {
            lines.Feed(event.bytes);
          } else if (const std::string described = DescribeCommand(event); !described.empty()) {
            command(described);
          }
        }) {}

  int number;
  QTcpSocket* socket;
  LineCutter lines;
  TelnetStream telnet;
  // Each client reads through its own stream, so one that connects later still gets the log from
  // its beginning.
  std::ifstream log;
  std::uint64_t sent = 0;
  // Set once a read comes up short; bytesWritten still arrives for the last blocks, and this keeps
  // Pump from reading again.
  bool finished = false;
  // Empty when bytes_per_second_ is 0: then only the client's reading sets the pace, and clock and
  // tick stay unused.
  std::optional<RatePacer> pacer;
  QElapsedTimer clock;
  QTimer tick;
};

LogServer::LogServer(std::filesystem::path log, std::uint64_t bytes_per_second, Output output)
    : log_(std::move(log)), bytes_per_second_(bytes_per_second), output_(std::move(output)) {
  QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { Accept(); });
}

LogServer::~LogServer() {
  // The sockets are children of server_ and may close while it is destroyed; their signals must
  // not reach Remove or Pump in an object that is going away.
  for (QTcpSocket* socket : server_.findChildren<QTcpSocket*>()) {
    QObject::disconnect(socket, nullptr, nullptr, nullptr);
  }
}

bool LogServer::Listen(const ListenAddress& address, QString* error) {
  return ListenOn(server_, address, error);
}

void LogServer::Accept() {
  // One newConnection signal may stand for several waiting sockets, so all of them are taken.
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    const int number = next_number_++;
    // The callbacks below capture the name by value, since they run long after this turn of the
    // loop.
    const std::string name = "client " + std::to_string(number);
    auto client = std::make_unique<Client>(
        number, socket,
        [this, name](const std::string& line) {
          output_.client_line(name + ": " + EscapeForTerminal(line));
        },
        [this, name] {
          output_.note(name + ": a line longer than " + std::to_string(kMaxTypedLine) +
                       " characters; the rest of it is dropped");
        },
        [this, name](const std::string& command) {
          output_.client_line(name + " telnet: " + command);
        });
    Client& added = *client;
    clients_.push_back(std::move(client));
    output_.note(
        name + " connected from " +
        FormatListenAddress({socket->peerAddress().toString().toStdString(), socket->peerPort()}));

    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, &added] {
      const QByteArray data = socket->readAll();
      added.telnet.Receive(
          std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
    });
    // Connected before the log is opened, so that a client whose log cannot be opened is also
    // cleared away by Remove.
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, &added] { Remove(added); });
    added.log.open(log_, std::ios::binary);
    if (!added.log) {
      output_.note(name + ": cannot open " + log_.string());
      // With nothing left to write, this can emit disconnected at once and so destroy added
      // through Remove; nothing may use added after it.
      socket->disconnectFromHost();
      continue;
    }
    if (bytes_per_second_ > 0) {
      // The second argument is a tenth of a second's bytes, but at least 1: a rate of 5 would
      // otherwise give 0.
      added.pacer.emplace(bytes_per_second_, std::max<std::uint64_t>(bytes_per_second_ / 10, 1));
      added.clock.start();
      QObject::connect(&added.tick, &QTimer::timeout, socket, [this, &added] { Pump(added); });
      // A client whose budget ran out may have nothing left to write, and then no bytesWritten
      // comes; the tick is what calls Pump again.
      added.tick.start(kPaceTickMs);
    }
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, &added] { Pump(added); });
    // Queues the first block; without a pacer nothing else would, as bytesWritten comes only after
    // a write.
    Pump(added);
  }
}

void LogServer::Pump(Client& client) {
  char block[kBlockBytes];
  // A block is added only while less than 16384 bytes wait, so at most 32767 wait after a write.
  // The state check stops the queueing once the socket begins to close.
  while (!client.finished && client.socket->state() == QAbstractSocket::ConnectedState &&
         static_cast<std::size_t>(client.socket->bytesToWrite()) < kBlockBytes) {
    std::size_t want = kBlockBytes;
    if (client.pacer) {
      want = std::min<std::uint64_t>(want, client.pacer->Allowance(client.clock.nsecsElapsed()));
      // Going on with 0 would read nothing, never count as a short read, and loop without end.
      if (want == 0) return;
    }
    client.log.read(block, static_cast<std::streamsize>(want));
    const auto got = static_cast<std::size_t>(client.log.gcount());
    if (got > 0) {
      client.socket->write(block, static_cast<qint64>(got));
      client.sent += got;
      if (client.pacer) client.pacer->Spend(got);
    }
    // A short read means the end of the log or an error: 40000 bytes go out as 16384, 16384 and
    // 7232. A log of exactly two blocks ends with a third read of 0 bytes.
    if (got < want) {
      client.finished = true;
      client.tick.stop();
      const std::string name = "client " + std::to_string(client.number);
      // Reaching the end sets eof and fail but not bad, so bad tells a read error from a finished
      // log. After a finished log the connection stays open and the client's input is still
      // reported.
      if (client.log.bad()) {
        output_.note(name + ": reading " + log_.string() + " failed after " +
                     std::to_string(client.sent) + " bytes");
        client.socket->disconnectFromHost();
      } else {
        output_.note(name + ": the whole log was sent (" + std::to_string(client.sent) + " bytes)");
      }
    }
  }
}

void LogServer::Remove(Client& client) {
  // Comes before the note, so that anything it still gives out is printed ahead of "disconnected".
  client.lines.Finish();
  output_.note("client " + std::to_string(client.number) + " disconnected");
  // Deferred because this runs inside the socket's own disconnected signal.
  client.socket->deleteLater();
  // The socket lives on until the event loop deletes it, so its handlers, which refer to client,
  // are cut before the erase.
  QObject::disconnect(client.socket, nullptr, nullptr, nullptr);
  // Destroys the Client and its timer, so client must not be used after this.
  clients_.erase(std::find_if(clients_.begin(), clients_.end(),
                              [&client](const auto& each) { return each.get() == &client; }));
}

}  // namespace vesk
