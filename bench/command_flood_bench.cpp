// The proxy's memory under a flood of typed commands from a client that
// reads nothing: each command is answered to the client (the plugin's
// "#veskon" by default), so what the proxy holds for the client grows with
// every line it takes. Prints the proxy's resident memory before the flood
// and its peak during it, and how much of the flood it took. A benchmark
// program, not a test: it prints numbers and judges nothing.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "bench/loopback_game.h"
#include "bench/relay_process.h"

namespace {

using vesk::bench::Clock;
using vesk::bench::ConnectTo;
using vesk::bench::Die;
using vesk::bench::GameMode;
using vesk::bench::LoopbackGame;
using vesk::bench::Relay;
using vesk::bench::RelayProcess;

struct Options {
  std::string vesk;
  double seconds = 4;
  std::string line = "#veskon";
};

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) {
      Die("usage: vesk_command_flood_bench --vesk PATH [--seconds S] [--line TEXT]");
    }
    const std::string value = argv[++i];
    if (arg == "--vesk") {
      options.vesk = value;
    } else if (arg == "--seconds") {
      options.seconds = std::stod(value);
    } else if (arg == "--line") {
      options.line = value;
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
      std::filesystem::temp_directory_path() / ("vesk_flood_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(work);
  const Relay proxy{"vesk proxy",
                    {options.vesk, "proxy", "127.0.0.1:{game}", "--listen", "127.0.0.1:{port}",
                     "--capture-listen", "127.0.0.1:0", "--settings",
                     (work / "settings.ini").string(), "--log-dir", work.string(), "--quiet"},
                    "\xFF\xFE\x5B"};

  LoopbackGame game;
  game.set_mode(GameMode::Idle);
  RelayProcess process(proxy, game.port(), work / "proxy.log");
  const int fd = ConnectTo(process.port());
  if (fd < 0) Die("cannot connect to the proxy");
  // The client's receive buffer small, as one that has stopped reading fills
  // whatever it has.
  const int small = 4096;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  if (::send(fd, proxy.client_answers.data(), proxy.client_answers.size(), MSG_NOSIGNAL) < 0) {
    Die("cannot write to the proxy");
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const long before = process.ResidentKiB();

  std::string flood;
  while (flood.size() < (1U << 16)) flood += options.line + "\r\n";
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  std::size_t sent = 0;
  std::size_t at = 0;
  long peak = before;
  const auto end = Clock::now() + std::chrono::duration<double>(options.seconds);
  while (Clock::now() < end) {
    const ssize_t put = ::send(fd, flood.data() + at, flood.size() - at, MSG_NOSIGNAL);
    if (put > 0) {
      sent += static_cast<std::size_t>(put);
      at = (at + static_cast<std::size_t>(put)) % flood.size();
    } else {
      // The proxy takes no more for now.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    peak = std::max(peak, process.ResidentKiB());
  }
  peak = std::max(peak, process.ResidentKiB());
  ::close(fd);
  std::printf("Command flood \"%s\" from a client that reads nothing, %.0f s:\n",
              options.line.c_str(), options.seconds);
  std::printf("  sent (taken by the proxy and the kernel) %10.1f MiB\n",
              static_cast<double>(sent) / (1 << 20));
  std::printf("  proxy resident before                     %10.1f MiB\n",
              static_cast<double>(before) / 1024);
  std::printf("  proxy resident at its peak                %10.1f MiB\n",
              static_cast<double>(peak) / 1024);
  std::filesystem::remove_all(work);
  return 0;
}
