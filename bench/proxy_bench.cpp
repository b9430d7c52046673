// The live proxy against a plain byte relay (socat) in the same run, on
// loopback: throughput of one session, the time from a game line's write to
// its arrival at the client (p50 and p99, with 1 and with many busy
// sessions), and the proxy's memory per idle session. A benchmark program,
// not a test: it prints numbers and judges nothing.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/game_output_generator.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

[[noreturn]] void Die(const std::string& message) {
  std::fprintf(stderr, "vesk_proxy_bench: %s\n", message.c_str());
  std::exit(1);
}

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

int ConnectTo(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = Loopback(port);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

std::uint16_t FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    Die("no free port");
  }
  ::close(fd);
  return ntohs(address.sin_port);
}

bool SendAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

// What the stand-in game does with each connection, chosen before the
// clients connect.
enum class GameMode { Idle, Bulk, Busy };

// The line that carries its own time of writing.
constexpr char kProbe[] = "PROBE ";

class Game {
 public:
  Game() {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listen_fd_, 256) != 0 ||
        ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      Die("the game cannot listen");
    }
    port_ = ntohs(address.sin_port);
    // Bursts of ordinary game output that the busy sessions send between probes.
    vesk::bench::GameOutputGenerator generator(7);
    for (int i = 0; i < 256; ++i) {
      std::string burst;
      generator.AppendBurst(burst);
      bursts_.push_back(std::move(burst));
    }
    acceptor_ = std::thread([this] { Accept(); });
  }
  ~Game() {
    stop_ = true;
    ::shutdown(listen_fd_, SHUT_RDWR);
    acceptor_.join();
    for (std::thread& connection : connections_) connection.join();
    ::close(listen_fd_);
  }

  std::uint16_t port() const { return port_; }
  void set_mode(GameMode mode) { mode_ = mode; }
  void set_bulk(std::string bulk) { bulk_ = std::move(bulk); }
  void set_busy_interval(std::chrono::microseconds interval) { busy_interval_ = interval; }
  // Ends the busy sessions' sending.
  void StopBusy() { busy_stop_ = true; }
  void StartBusy() { busy_stop_ = false; }

 private:
  void Accept() {
    for (;;) {
      const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      const int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      const GameMode mode = mode_;
      std::lock_guard<std::mutex> lock(mutex_);
      connections_.emplace_back([this, fd, mode] { Serve(fd, mode); });
    }
  }

  void Serve(int fd, GameMode mode) {
    if (mode == GameMode::Idle) {
      const std::string welcome = "Welcome to Korvath.\r\nBy what name do you wish to be known? ";
      SendAll(fd, welcome.data(), welcome.size());
    } else if (mode == GameMode::Bulk) {
      SendAll(fd, bulk_.data(), bulk_.size());
      ::shutdown(fd, SHUT_WR);
    } else {
      SendBusy(fd);
      ::shutdown(fd, SHUT_WR);
    }
    char sink[4096];
    while (::recv(fd, sink, sizeof sink, 0) > 0) {
    }
    ::close(fd);
  }

  // A burst of game output ending in a prompt, then a probe line and a
  // prompt in the same write, as a game sends a line and its prompt.
  void SendBusy(int fd) {
    std::size_t next = static_cast<std::size_t>(fd) % bursts_.size();
    auto due = Clock::now();
    std::string chunk;
    while (!busy_stop_ && !stop_) {
      std::this_thread::sleep_until(due);
      due += busy_interval_;
      chunk = bursts_[next];
      next = (next + 1) % bursts_.size();
      chunk += "\r\n";
      chunk += kProbe;
      chunk += std::to_string(NowNs());
      chunk += "\r\n> ";
      if (!SendAll(fd, chunk.data(), chunk.size())) return;
    }
  }

  int listen_fd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<GameMode> mode_{GameMode::Idle};
  std::atomic<bool> stop_{false};
  std::atomic<bool> busy_stop_{false};
  std::chrono::microseconds busy_interval_{5000};
  std::string bulk_;
  std::vector<std::string> bursts_;
  std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

// A relay between the clients and the game, started as a child process.
struct Relay {
  std::string name;
  // The command; "{port}" is replaced by the port to listen on, "{game}" by
  // the game's port. Empty: the clients connect to the game directly.
  std::vector<std::string> command;
};

class RelayProcess {
 public:
  RelayProcess(const Relay& relay, std::uint16_t game_port, const std::filesystem::path& log) {
    if (relay.command.empty()) {
      port_ = game_port;
      return;
    }
    port_ = FreePort();
    std::vector<std::string> words;
    for (std::string word : relay.command) {
      for (const auto& [key, value] :
           {std::pair<std::string, std::string>{"{port}", std::to_string(port_)},
            {"{game}", std::to_string(game_port)}}) {
        for (std::size_t at = word.find(key); at != std::string::npos; at = word.find(key)) {
          word.replace(at, key.size(), value);
        }
      }
      words.push_back(word);
    }
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
      Die("cannot start " + words[0]);
    }
    posix_spawn_file_actions_destroy(&actions);
    // Ready when it accepts; the trial connection is an idle session.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    for (;;) {
      const int fd = ConnectTo(port_);
      if (fd >= 0) {
        ::close(fd);
        break;
      }
      if (Clock::now() > deadline)
        Die(relay.name + " did not start listening; see " + log.string());
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ~RelayProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }

  std::uint16_t port() const { return port_; }

  // Resident memory in KiB; 0 for a direct connection.
  long ResidentKiB() const {
    if (pid_ <= 0) return 0;
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string word;
    while (status >> word) {
      if (word == "VmRSS:") {
        long kib = 0;
        status >> kib;
        return kib;
      }
    }
    return 0;
  }

 private:
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
};

double MegabytesPerSecond(Game& game, const Relay& relay, const std::string& bulk,
                          const std::filesystem::path& log) {
  game.set_mode(GameMode::Idle);
  RelayProcess process(relay, game.port(), log);
  game.set_mode(GameMode::Bulk);
  const auto start = Clock::now();
  const int fd = ConnectTo(process.port());
  if (fd < 0) Die("cannot connect to " + relay.name);
  std::vector<char> buffer(1 << 16);
  std::size_t received = 0;
  for (;;) {
    const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
    if (got <= 0) break;
    received += static_cast<std::size_t>(got);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  ::close(fd);
  if (received == 0) Die(relay.name + " passed nothing through");
  return static_cast<double>(bulk.size()) / seconds / 1e6;
}

struct Percentiles {
  double p50_us = 0;
  double p99_us = 0;
  std::size_t probes = 0;
};

// Reads every client for `seconds`, recording each probe's delay.
Percentiles ProbeLatency(Game& game, const Relay& relay, int sessions, double seconds,
                         const std::filesystem::path& log) {
  game.set_mode(GameMode::Idle);
  RelayProcess process(relay, game.port(), log);
  game.set_mode(GameMode::Busy);
  game.StartBusy();
  std::vector<pollfd> clients;
  std::vector<std::string> pending(static_cast<std::size_t>(sessions));
  for (int i = 0; i < sessions; ++i) {
    const int fd = ConnectTo(process.port());
    if (fd < 0) Die("cannot connect to " + relay.name);
    clients.push_back({fd, POLLIN, 0});
  }
  std::vector<std::int64_t> delays;
  const auto warm = Clock::now() + std::chrono::milliseconds(500);
  const auto end = warm + std::chrono::duration<double>(seconds);
  std::vector<char> buffer(1 << 16);
  while (Clock::now() < end) {
    if (::poll(clients.data(), clients.size(), 100) <= 0) continue;
    for (std::size_t i = 0; i < clients.size(); ++i) {
      if ((clients[i].revents & (POLLIN | POLLHUP)) == 0) continue;
      const ssize_t got = ::recv(clients[i].fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
      if (got <= 0) continue;
      const std::int64_t now = NowNs();
      std::string& text = pending[i];
      text.append(buffer.data(), static_cast<std::size_t>(got));
      std::size_t at = 0;
      for (;;) {
        const std::size_t probe = text.find(kProbe, at);
        if (probe == std::string::npos) break;
        const std::size_t line_end = text.find('\r', probe);
        if (line_end == std::string::npos) break;
        const std::int64_t written = std::atoll(text.c_str() + probe + sizeof kProbe - 1);
        if (Clock::now() > warm) delays.push_back(now - written);
        at = line_end;
      }
      // Keep only what may be the start of a probe not yet complete.
      const std::size_t unfinished = text.find(kProbe, at);
      const std::size_t tail = sizeof kProbe - 2;
      text.erase(0, unfinished != std::string::npos ? unfinished
                    : text.size() > tail            ? text.size() - tail
                                                    : 0);
    }
  }
  game.StopBusy();
  for (const pollfd& client : clients) ::close(client.fd);
  if (delays.empty()) Die(relay.name + ": no probe line arrived");
  std::sort(delays.begin(), delays.end());
  const auto at = [&](double fraction) {
    return static_cast<double>(delays[static_cast<std::size_t>(fraction * (delays.size() - 1))]) /
           1e3;
  };
  return {at(0.50), at(0.99), delays.size()};
}

// The relay's memory with `sessions` idle sessions, less its memory with
// none, per session, in KiB.
double KiBPerIdleSession(Game& game, const Relay& relay, int sessions,
                         const std::filesystem::path& log) {
  game.set_mode(GameMode::Idle);
  RelayProcess process(relay, game.port(), log);
  const long before = process.ResidentKiB();
  std::vector<int> clients;
  char buffer[4096];
  for (int i = 0; i < sessions; ++i) {
    const int fd = ConnectTo(process.port());
    if (fd < 0) Die("cannot connect to " + relay.name);
    // Each session is set up once the game's welcome has come through.
    if (::recv(fd, buffer, sizeof buffer, 0) <= 0) Die(relay.name + " closed an idle session");
    clients.push_back(fd);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const long after = process.ResidentKiB();
  for (const int fd : clients) ::close(fd);
  return static_cast<double>(after - before) / sessions;
}

struct Options {
  std::string vesk;
  std::uint64_t bytes = 64ull << 20;
  int repeat = 3;
  double seconds = 5;
  int busy_sessions = 50;
};

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc)
      Die("usage: vesk_proxy_bench --vesk PATH [--bytes N] [--repeat R] "
          "[--seconds S] [--sessions N]");
    const std::string value = argv[++i];
    if (arg == "--vesk") {
      options.vesk = value;
    } else if (arg == "--bytes") {
      options.bytes = std::stoull(value);
    } else if (arg == "--repeat") {
      options.repeat = std::stoi(value);
    } else if (arg == "--seconds") {
      options.seconds = std::stod(value);
    } else if (arg == "--sessions") {
      options.busy_sessions = std::stoi(value);
    } else {
      Die("unknown option " + arg);
    }
  }
  if (options.vesk.empty()) Die("--vesk PATH names the vesk program to measure");
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  ::signal(SIGPIPE, SIG_IGN);
  const std::filesystem::path work =
      std::filesystem::temp_directory_path() / ("vesk_proxy_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(work);
  const std::string settings = (work / "settings.ini").string();

  const Relay direct{"direct", {}};
  const Relay socat{
      "socat",
      {"socat", "TCP-LISTEN:{port},bind=127.0.0.1,reuseaddr,fork", "TCP:127.0.0.1:{game}"}};
  const Relay proxy{
      "vesk proxy",
      {options.vesk, "proxy", "127.0.0.1:{game}", "--listen", "127.0.0.1:{port}",
       "--capture-listen", "127.0.0.1:0", "--settings", settings, "--log-dir", work.string()}};

  Game game;
  std::string bulk = vesk::bench::GenerateGameOutput(1, static_cast<std::size_t>(options.bytes));
  bulk += "\r\nThat is all.\r\n> ";
  game.set_bulk(bulk);

  std::printf("Throughput of one session, %.1f MiB of generated game output (median of %d):\n",
              static_cast<double>(bulk.size()) / (1 << 20), options.repeat);
  for (const Relay* relay : {&socat, &proxy}) {
    std::vector<double> rates;
    for (int i = 0; i < options.repeat; ++i) {
      rates.push_back(MegabytesPerSecond(game, *relay, bulk, work / "relay.log"));
    }
    std::sort(rates.begin(), rates.end());
    std::printf("  %-11s %8.1f MB/s  (runs:", relay->name.c_str(), rates[rates.size() / 2]);
    for (const double rate : rates) std::printf(" %.1f", rate);
    std::printf(")\n");
  }

  std::printf(
      "Game write to client read, a probe line every 5 ms per session after a burst of "
      "game output, %.0f s:\n",
      options.seconds);
  for (const int sessions : {1, options.busy_sessions}) {
    for (const Relay* relay : {&direct, &socat, &proxy}) {
      const Percentiles result =
          ProbeLatency(game, *relay, sessions, options.seconds, work / "relay.log");
      std::printf("  %2d sessions  %-11s p50 %7.1f us  p99 %7.1f us  (%zu probes)\n", sessions,
                  relay->name.c_str(), result.p50_us, result.p99_us, result.probes);
    }
  }

  const int idle = 50;
  std::printf("Memory per idle session (%d sessions, resident size less that with none):\n", idle);
  std::printf("  %-11s %8.1f KiB\n", proxy.name.c_str(),
              KiBPerIdleSession(game, proxy, idle, work / "relay.log"));
  std::filesystem::remove_all(work);
  return 0;
}
