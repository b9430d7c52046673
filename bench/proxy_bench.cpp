// The live proxy against a plain byte relay (socat) in the same run, on
// loopback: throughput of one session, the time from a game line's write to
// its arrival at the client (p50 and p99, with 1 and with many busy
// sessions), and the proxy's memory per idle session. A benchmark program,
// not a test: it prints numbers and judges nothing.
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/game_output_generator.h"
#include "bench/loopback_game.h"
#include "bench/relay_process.h"

namespace {

using vesk::bench::Clock;
using vesk::bench::ConnectTo;
using vesk::bench::Die;
using vesk::bench::GameMode;
using vesk::bench::kProbe;
using vesk::bench::LoopbackGame;
using vesk::bench::NowNs;
using vesk::bench::Relay;
using vesk::bench::RelayProcess;

// A client of `relay`'s, connected and with its answers sent.
int ConnectClient(const RelayProcess& process, const Relay& relay) {
  // The caller owns the returned descriptor and closes it. The answers are a few bytes on a fresh
  // socket, so a short write is treated as a failure.
  const int fd = ConnectTo(process.port());
  if (fd < 0) Die("cannot connect to " + relay.name);
  const std::string& answers = relay.client_answers;
  if (!answers.empty() && ::send(fd, answers.data(), answers.size(), MSG_NOSIGNAL) !=
                              static_cast<ssize_t>(answers.size())) {
    Die("cannot write to " + relay.name);
  }
  return fd;
}

// Times one bulk session from before the connect to the end of the stream, so the relay's own
// connection setup counts too. A new relay process is started for each call.
double MegabytesPerSecond(LoopbackGame& game, const Relay& relay, const std::string& bulk,
                          const std::filesystem::path& log) {
  game.set_mode(GameMode::Idle);
  RelayProcess process(relay, game.port(), log);
  // Switched only after the relay is up: its trial connection must find the idle mode, or the game
  // would send it the whole bulk text.
  game.set_mode(GameMode::Bulk);
  const auto start = Clock::now();
  const int fd = ConnectClient(process, relay);
  std::vector<char> buffer(1 << 16);
  std::size_t received = 0;
  for (;;) {
    const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
    // The game shuts down its sending side after the bulk text; the relay passing that on is what
    // ends this loop.
    if (got <= 0) break;
    received += static_cast<std::size_t>(got);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  ::close(fd);
  if (received == 0) Die(relay.name + " passed nothing through");
  // The rate counts the bytes the game sent, not those received, so a relay that adds or removes
  // bytes is measured by the same amount of work. For example, 67,000,000 bytes in half a second
  // give 134 MB/s.
  return static_cast<double>(bulk.size()) / seconds / 1e6;
}

// Delays in microseconds, with the number of probes they were taken from.
struct Percentiles {
  double p50_us = 0;
  double p99_us = 0;
  std::size_t probes = 0;
};

// Reads every client for `seconds`, recording each probe's delay.
Percentiles ProbeLatency(LoopbackGame& game, const Relay& relay, int sessions, double seconds,
                         const std::filesystem::path& log) {
  game.set_mode(GameMode::Idle);
  RelayProcess process(relay, game.port(), log);
  game.set_mode(GameMode::Busy);
  // Must come before the clients connect: an earlier measurement left the stop flag set, and a
  // busy thread that finds it set returns without sending.
  game.StartBusy();
  std::vector<pollfd> clients;
  // One string per client, at the same index, for a probe line that is split between two reads.
  std::vector<std::string> pending(static_cast<std::size_t>(sessions));
  for (int i = 0; i < sessions; ++i) {
    clients.push_back({ConnectClient(process, relay), POLLIN, 0});
  }
  std::vector<std::int64_t> delays;
  // Probes read in the first half second are parsed but not recorded, so that connection setup
  // does not weigh on the percentiles.
  const auto warm = Clock::now() + std::chrono::milliseconds(500);
  const auto end = warm + std::chrono::duration<double>(seconds);
  std::vector<char> buffer(1 << 16);
  while (Clock::now() < end) {
    // The 100 ms limit lets the loop look at the end time even when no client has data.
    if (::poll(clients.data(), clients.size(), 100) <= 0) continue;
    for (std::size_t i = 0; i < clients.size(); ++i) {
      if ((clients[i].revents & (POLLIN | POLLHUP)) == 0) continue;
      const ssize_t got = ::recv(clients[i].fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
      if (got <= 0) continue;
      // Taken right after the read, before the parsing, so the search for probes adds nothing to
      // this read's delays. Probes that arrive in one read share this time.
      const std::int64_t now = NowNs();
      std::string& text = pending[i];
      text.append(buffer.data(), static_cast<std::size_t>(got));
      std::size_t at = 0;
      for (;;) {
        const std::size_t probe = text.find(kProbe, at);
        if (probe == std::string::npos) break;
        // The number counts only once its line end is there: "PROBE 123" may be the first part of
        // "PROBE 123456".
        const std::size_t line_end = text.find('\r', probe);
        if (line_end == std::string::npos) break;
        // sizeof counts the terminating zero, so 7 - 1 skips the six characters of "PROBE " and
        // lands on the first digit.
        const std::int64_t written = std::atoll(text.c_str() + probe + sizeof kProbe - 1);
        // Both times come from the steady clock of this one process, since the game runs in a
        // thread here, so their difference is a true delay.
        if (Clock::now() > warm) delays.push_back(now - written);
        at = line_end;
      }
      // Keep only what may be the start of a probe not yet complete.
      const std::size_t unfinished = text.find(kProbe, at);
      // The longest piece of the marker that can be cut off is one character short of it: 7 - 2 =
      // 5, the length of "PROBE". A text that ends in "PROBE" keeps those five, and a next read
      // that begins with a space completes the marker.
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
  // Takes the sorted delay at the rounded-down index and turns nanoseconds into microseconds. With
  // 1000 delays, p50 is index 499 and p99 index 989.
  const auto at = [&](double fraction) {
    return static_cast<double>(delays[static_cast<std::size_t>(fraction * (delays.size() - 1))]) /
           1e3;
  };
  return {at(0.50), at(0.99), delays.size()};
}

// The relay's memory with `sessions` idle sessions, less its memory with
// none, per session, in KiB.
double KiBPerIdleSession(LoopbackGame& game, const Relay& relay, int sessions,
                         const std::filesystem::path& log) {
  game.set_mode(GameMode::Idle);
  RelayProcess process(relay, game.port(), log);
  // Read after the relay has started and served its trial connection, so the cost of starting up
  // is not charged to the sessions.
  const long before = process.ResidentKiB();
  std::vector<int> clients;
  char buffer[4096];
  for (int i = 0; i < sessions; ++i) {
    const int fd = ConnectClient(process, relay);
    // Each session is set up once the game's welcome has come through.
    if (::recv(fd, buffer, sizeof buffer, 0) <= 0) Die(relay.name + " closed an idle session");
    clients.push_back(fd);
  }
  // Gives the relay time to finish setting up the last sessions before its memory is read.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const long after = process.ResidentKiB();
  for (const int fd : clients) ::close(fd);
  return static_cast<double>(after - before) / sessions;
}

// What the command line can set. The seconds apply to each latency measurement, after its warm-up;
// an empty vesk means that the path was not given.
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
    // Each option takes a value, so a last argument without one ends here with the usage text.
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
  // The process id in the name keeps two runs at the same time out of each other's settings and
  // logs.
  const std::filesystem::path work =
      std::filesystem::temp_directory_path() / ("vesk_proxy_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(work);
  const std::string settings = (work / "settings.ini").string();

  // Without a command the clients connect to the game itself, which shows how much of the latency
  // is the loopback and this program.
  const Relay direct{"direct", {}, ""};
  const Relay socat{
      "socat",
      {"socat", "TCP-LISTEN:{port},bind=127.0.0.1,reuseaddr,fork", "TCP:127.0.0.1:{game}"},
      ""};
  const Relay proxy{
      "vesk proxy",
      {options.vesk, "proxy", "127.0.0.1:{game}", "--listen", "127.0.0.1:{port}",
       "--capture-listen", "127.0.0.1:0", "--settings", settings, "--log-dir", work.string()},
      // The proxy offers MXP; a client answers at once (this one, as
      // TinTin++ does, with IAC DONT MXP), so no session waits for it.
      "\xFF\xFE\x5B"};

  LoopbackGame game;
  std::string bulk = vesk::bench::GenerateGameOutput(1, static_cast<std::size_t>(options.bytes));
  bulk += "\r\nThat is all.\r\n> ";
  // Set before the first relay starts, because the game's threads read the text without a lock.
  game.set_bulk(bulk);

  std::printf("Throughput of one session, %.1f MiB of generated game output (median of %d):\n",
              static_cast<double>(bulk.size()) / (1 << 20), options.repeat);
  for (const Relay* relay : {&socat, &proxy}) {
    std::vector<double> rates;
    for (int i = 0; i < options.repeat; ++i) {
      rates.push_back(MegabytesPerSecond(game, *relay, bulk, work / "relay.log"));
    }
    std::sort(rates.begin(), rates.end());
    // The middle of the sorted rates: index 1 of three runs, and the upper of the two middle ones
    // for an even number.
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
  // Each relay has ended by now, since its destructor waits for it, so none still writes here.
  std::filesystem::remove_all(work);
  return 0;
}
