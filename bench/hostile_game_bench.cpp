// The proxy under a hostile game: one session's game sends a compression
// bomb (a few kilobytes a second that inflate to gigabytes of empty lines)
// or a flood of telnet commands behind a line the filter holds back, while
// a second session's game writes a probe line every 5 ms. Prints the
// proxy's peak resident memory (VmHWM) and the probe lines' delay from the
// game's write to the client's read, without and with the hostile session,
// whose client reads all or nothing. A benchmark program, not a test: it
// prints numbers and judges nothing.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/loopback_game.h"
#include "bench/relay_process.h"

namespace {

using vesk::bench::Clock;
using vesk::bench::ConnectTo;
using vesk::bench::Die;
using vesk::bench::kProbe;
using vesk::bench::Loopback;
using vesk::bench::NowNs;
using vesk::bench::Relay;
using vesk::bench::RelayProcess;

enum class Hostility { None, Bomb, CommandFlood };

bool SendAll(int fd, const std::string& bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t put = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (put <= 0) return false;
    at += static_cast<std::size_t>(put);
  }
  return true;
}

// Deflated pieces of one stream of `unit` repeated, each inflating to 1 MiB.
class Bomb {
 public:
  explicit Bomb(const std::string& unit) {
    deflateInit(&stream_, Z_BEST_COMPRESSION);
    while (plain_.size() < (1U << 20)) plain_ += unit;
    plain_.resize(1U << 20);
  }
  ~Bomb() { deflateEnd(&stream_); }
  std::string Next() {
    std::string out(deflateBound(&stream_, plain_.size()), '\0');
    stream_.next_in = reinterpret_cast<Bytef*>(plain_.data());
    stream_.avail_in = static_cast<uInt>(plain_.size());
    stream_.next_out = reinterpret_cast<Bytef*>(out.data());
    stream_.avail_out = static_cast<uInt>(out.size());
    deflate(&stream_, Z_SYNC_FLUSH);
    out.resize(out.size() - stream_.avail_out);
    return out;
  }

 private:
  z_stream stream_{};
  std::string plain_;
};

// The games: each connection is told by its first typed line what it is
// ("probe", "bomb" or "flood"); a connection that types nothing is idle.
class HostileGame {
 public:
  HostileGame() {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address = Loopback(0);
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listen_fd_, 64) != 0) {
      Die("the game cannot listen");
    }
    socklen_t length = sizeof address;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
  }
  ~HostileGame() {
    stop_ = true;
    ::shutdown(listen_fd_, SHUT_RDWR);
    ::close(listen_fd_);
    acceptor_.join();
    for (std::thread& connection : connections_) connection.join();
  }
  std::uint16_t port() const { return port_; }
  // Inflated bytes a bomb sends before it ends its connection.
  void set_bomb_bytes(std::size_t bytes) { bomb_bytes_ = bytes; }

 private:
  void Accept() {
    for (;;) {
      const int fd = ::accept(listen_fd_, nullptr, nullptr);
      if (fd < 0) return;
      connections_.emplace_back([this, fd] { Serve(fd); });
    }
  }
  void Serve(int fd) {
    SendAll(fd, "Welcome.\r\n> ");
    std::string typed;
    char buffer[4096];
    while (typed.find('\n') == std::string::npos) {
      const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) {
        ::close(fd);
        return;
      }
      typed.append(buffer, static_cast<std::size_t>(got));
    }
    if (typed.find("probe") != std::string::npos) {
      while (!stop_ && SendAll(fd, kProbe + std::to_string(NowNs()) + "\r\n> ")) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    } else if (typed.find("bomb") != std::string::npos) {
      // IAC WILL COMPRESS2, IAC SB COMPRESS2 IAC SE, then the stream.
      Bomb bomb("\r\n");
      bool open = SendAll(fd, "\xFF\xFB\x56\xFF\xFA\x56\xFF\xF0");
      for (std::size_t sent = 0; open && !stop_ && sent < bomb_bytes_; sent += 1U << 20) {
        open = SendAll(fd, bomb.Next());
      }
    } else if (typed.find("flood") != std::string::npos) {
      // A line the filter holds back, then NOPs that wait behind it.
      std::string nops;
      while (nops.size() < (1U << 16)) nops += "\xFF\xF1";
      bool open = SendAll(fd, "Ann chats 'a line that never ends");
      for (std::size_t sent = 0; open && !stop_ && sent < bomb_bytes_; sent += nops.size()) {
        open = SendAll(fd, nops);
      }
    }
    ::close(fd);
  }

  int listen_fd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::size_t bomb_bytes_ = std::size_t{4} << 30;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

long PeakResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string word;
  while (status >> word) {
    if (word == "VmHWM:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
  }
  return 0;
}

struct Result {
  double p50_ms = 0;
  double p99_ms = 0;
  double max_ms = 0;
  std::size_t probes = 0;
  double hostile_mib = 0;  // what the hostile session's client read
  long peak_kib = 0;
};

int Connect(const RelayProcess& process, const std::string& first_line) {
  const int fd = ConnectTo(process.port());
  if (fd < 0) Die("cannot connect to the proxy");
  // DONT MXP, as a client answers the proxy's offer, then the game's choice.
  if (!SendAll(fd, "\xFF\xFE\x5B" + first_line + "\r\n")) Die("cannot write to the proxy");
  return fd;
}

Result Measure(const Relay& relay, Hostility hostility, bool hostile_reads, double seconds,
               const std::filesystem::path& work) {
  HostileGame game;
  RelayProcess process(relay, game.port(), work / "proxy.log");
  const int probe = Connect(process, "probe");
  int hostile = -1;
  if (hostility != Hostility::None) {
    hostile = Connect(process, hostility == Hostility::Bomb ? "bomb" : "flood");
    if (!hostile_reads) {
      const int small = 4096;
      ::setsockopt(hostile, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    }
  }
  std::atomic<bool> stop{false};
  std::atomic<std::size_t> hostile_read{0};
  std::thread reader;
  if (hostile >= 0 && hostile_reads) {
    reader = std::thread([&] {
      std::vector<char> buffer(1 << 16);
      while (!stop) {
        const ssize_t got = ::recv(hostile, buffer.data(), buffer.size(), 0);
        if (got <= 0) break;
        hostile_read += static_cast<std::size_t>(got);
      }
    });
  }
  std::vector<std::int64_t> delays;
  std::string text;
  std::vector<char> buffer(1 << 16);
  timeval wait{0, 100000};
  ::setsockopt(probe, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  const auto warm = Clock::now() + std::chrono::milliseconds(500);
  const auto end = warm + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    const ssize_t got = ::recv(probe, buffer.data(), buffer.size(), 0);
    if (got <= 0) continue;
    const std::int64_t now = NowNs();
    text.append(buffer.data(), static_cast<std::size_t>(got));
    std::size_t at = 0;
    for (;;) {
      const std::size_t found = text.find(kProbe, at);
      if (found == std::string::npos) break;
      const std::size_t line_end = text.find('\r', found);
      if (line_end == std::string::npos) break;
      const std::int64_t written = std::atoll(text.c_str() + found + sizeof kProbe - 1);
      if (Clock::now() > warm) delays.push_back(now - written);
      at = line_end;
    }
    const std::size_t unfinished = text.find(kProbe, at);
    text.erase(0, unfinished != std::string::npos ? unfinished : text.size());
  }
  Result result;
  result.peak_kib = PeakResidentKiB(process.pid());
  stop = true;
  if (hostile >= 0) ::shutdown(hostile, SHUT_RDWR);
  if (reader.joinable()) reader.join();
  if (hostile >= 0) ::close(hostile);
  ::close(probe);
  if (delays.empty()) Die("no probe line arrived");
  std::sort(delays.begin(), delays.end());
  const auto at = [&](double fraction) {
    return static_cast<double>(delays[static_cast<std::size_t>(fraction * (delays.size() - 1))]) /
           1e6;
  };
  result.p50_ms = at(0.5);
  result.p99_ms = at(0.99);
  result.max_ms = at(1.0);
  result.probes = delays.size();
  result.hostile_mib = static_cast<double>(hostile_read) / (1 << 20);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  std::string vesk;
  double seconds = 10;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--vesk") {
      vesk = argv[i + 1];
    } else if (arg == "--seconds") {
      seconds = std::stod(argv[i + 1]);
    } else {
      Die("unknown option " + arg);
    }
  }
  if (vesk.empty()) Die("usage: vesk_hostile_game_bench --vesk PATH [--seconds S]");
  ::signal(SIGPIPE, SIG_IGN);
  const std::filesystem::path work =
      std::filesystem::temp_directory_path() / ("vesk_hostile_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(work);
  const Relay proxy{"vesk proxy",
                    {vesk, "proxy", "127.0.0.1:{game}", "--listen", "127.0.0.1:{port}",
                     "--capture-listen", "127.0.0.1:0", "--settings",
                     (work / "settings.ini").string(), "--log-dir", work.string(), "--quiet"},
                    ""};
  struct Run {
    const char* name;
    Hostility hostility;
    bool reads;
  };
  const Run runs[] = {
      {"a probe session alone", Hostility::None, true},
      {"beside a compression bomb (4 GiB of empty lines), its client reading", Hostility::Bomb,
       true},
      {"beside a compression bomb, its client reading nothing", Hostility::Bomb, false},
      {"beside a flood of IAC NOP behind a held line, its client reading", Hostility::CommandFlood,
       true},
      {"beside a flood of IAC NOP, its client reading nothing", Hostility::CommandFlood, false},
  };
  std::printf("The proxy's peak memory and another session's probe delay, %.0f s each:\n", seconds);
  for (const Run& run : runs) {
    const Result result = Measure(proxy, run.hostility, run.reads, seconds, work);
    std::printf(
        "  %s:\n    peak resident %.1f MiB; probe p50 %.2f ms, p99 %.2f ms, max %.2f ms "
        "(%zu probes); hostile client read %.1f MiB\n",
        run.name, static_cast<double>(result.peak_kib) / 1024, result.p50_ms, result.p99_ms,
        result.max_ms, result.probes, result.hostile_mib);
  }
  std::filesystem::remove_all(work);
  return 0;
}
