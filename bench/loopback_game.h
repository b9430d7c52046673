// The proxy benchmark's stand-in game on loopback, and the socket helpers
// its clients share. Each connection is served by a thread of its own, in the
// way chosen before the client connects.
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vesk::bench {

using Clock = std::chrono::steady_clock;

// Steady-clock nanoseconds: the time a probe line carries.
std::int64_t NowNs();

// Ends the program with `message` on standard error.
[[noreturn]] void Die(const std::string& message);

sockaddr_in Loopback(std::uint16_t port);
// A socket connected to 127.0.0.1:`port` with TCP_NODELAY, or -1.
int ConnectTo(std::uint16_t port);
// A port of 127.0.0.1 that was free a moment ago.
std::uint16_t FreePort();

// What the game does with a connection.
enum class GameMode {
  // A welcome, then nothing.
  Idle,
  // The bulk text as fast as it is taken, then the end of the stream.
  Bulk,
  // Every 5 ms a burst of game output, a probe line and a prompt.
  Busy,
};

// The line that carries its own time of writing: "PROBE <NowNs()>".
inline constexpr char kProbe[] = "PROBE ";

class LoopbackGame {
 public:
  // Listens on 127.0.0.1 with a free port.
  LoopbackGame();
  LoopbackGame(const LoopbackGame&) = delete;
  LoopbackGame& operator=(const LoopbackGame&) = delete;
  // Waits for every connection to end.
  ~LoopbackGame();

  std::uint16_t port() const { return port_; }
  // For the connections accepted from now on.
  void set_mode(GameMode mode) { mode_ = mode; }
  void set_bulk(std::string bulk) { bulk_ = std::move(bulk); }
  // Starts and ends the busy connections' sending.
  void StartBusy() { busy_stop_ = false; }
  void StopBusy() { busy_stop_ = true; }

 private:
  void Accept();
  void Serve(int fd, GameMode mode);
  void SendBusy(int fd);

  int listen_fd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<GameMode> mode_{GameMode::Idle};
  std::atomic<bool> busy_stop_{false};
  std::string bulk_;
  std::vector<std::string> bursts_;
  std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace vesk::bench
