/*
 * Puts a child process between the clients and the game, or nothing when the command is empty:
 * then the clients get the game's own port and pid_ stays -1. The constructor returns only once a
 * trial connection has succeeded; the relay may pass that on to the game, so callers set the idle
 * mode first.
 */
#include "bench/relay_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>
#include <utility>

#include "bench/loopback_game.h"

extern char** environ;

namespace vesk::bench {

RelayProcess::RelayProcess(const Relay& relay, std::uint16_t game_port,
                           const std::filesystem::path& log) {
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
  // The pointers are taken once words is complete, since a growing vector moves its strings.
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
    if (Clock::now() > deadline) Die(relay.name + " did not start listening; see " + log.string());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Leaves time for the trial session to pass before the caller changes the game's mode or reads
  // the memory.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

RelayProcess::~RelayProcess() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

long RelayProcess::ResidentKiB() const {
  if (pid_ <= 0) return 0;
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string word;
  // A line "VmRSS: 5120 kB" gives 5120; a file that cannot be opened gives 0.
  while (status >> word) {
    if (word == "VmRSS:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
  }
  return 0;
}

}  // namespace vesk::bench
