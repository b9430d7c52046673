// A relay between the benchmark's clients and its game, run as a child
// process: the proxy, socat, or none (the clients on the game's port).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vesk::bench {

struct Relay {
  std::string name;
  // The command; "{port}" stands for the port it is to listen on, "{game}"
  // for the game's port. Empty: no relay.
  std::vector<std::string> command;
  // What a MUD client sends as soon as it connects: its answers to what the
  // relay offers it at once.
  std::string client_answers;
};

class RelayProcess {
 public:
  // Starts `relay` (its standard error into `log`) and waits until it
  // accepts connections, at most 10 s; ends the program when it does not.
  RelayProcess(const Relay& relay, std::uint16_t game_port, const std::filesystem::path& log);
  RelayProcess(const RelayProcess&) = delete;
  RelayProcess& operator=(const RelayProcess&) = delete;
  // Ends it with SIGTERM and waits for it.
  ~RelayProcess();

  // Where the clients connect.
  std::uint16_t port() const { return port_; }

  // The process's resident memory in KiB; 0 without a relay.
  long ResidentKiB() const;
  // The process; -1 without a relay.
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace vesk::bench
