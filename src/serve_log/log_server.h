// A stand-in game server: plays a raw log (bytes as recorded, telnet commands
// included) to each client that connects, as fast as the client reads or at
// a given rate, and reports each line a client sends. Lives in the Qt event
// loop of the thread that made it.
#pragma once

#include <QString>
#include <QTcpServer>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "proxy/listen_address.h"

namespace vesk {

class LogServer {
 public:
  struct Output {
    // Each line a client sends, as "client N: TEXT" with TEXT escaped for a
    // terminal, and each telnet command, as "client N telnet: DO 1".
    std::function<void(const std::string&)> client_line;
    // Connections, ends of the log, disconnections and failures, one line
    // each, without line end.
    std::function<void(const std::string&)> note;
  };

  // Plays `log` to every client; `bytes_per_second` 0 sends as fast as the
  // client takes it, otherwise at most RatePacer::kMaxRate.
  LogServer(std::filesystem::path log, std::uint64_t bytes_per_second, Output output);
  LogServer(const LogServer&) = delete;
  LogServer& operator=(const LogServer&) = delete;
  ~LogServer();

  // Starts listening. On failure returns false and sets `*error`.
  bool Listen(const ListenAddress& address, QString* error);
  quint16 serverPort() const { return server_.serverPort(); }

  std::size_t client_count() const { return clients_.size(); }

 private:
  struct Client;
  void Accept();
  void Pump(Client& client);
  void Remove(Client& client);

  std::filesystem::path log_;
  std::uint64_t bytes_per_second_;
  Output output_;
  QTcpServer server_;
  std::vector<std::unique_ptr<Client>> clients_;
  int next_number_ = 1;
};

}  // namespace vesk
