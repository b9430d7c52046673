// "vesk serve-log": a stand-in game server that plays a raw log to each
// client that connects and prints what the clients send.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "proxy/listen_address.h"

namespace vesk {

struct ServeLogOptions {
  bool help = false;
  std::string log;
  ListenAddress listen{"127.0.0.1", 5000};
  // Bytes per second; 0 is as fast as each client reads.
  std::uint64_t rate = 0;
};

// The usage text of "vesk serve-log".
std::string ServeLogUsage();

// Reads the words after "serve-log". Throws UsageError naming the option.
ServeLogOptions ParseServeLogOptions(const std::vector<std::string>& args);

// Runs "vesk serve-log" with `options` (not for help) until SIGINT or
// SIGTERM (status 0). With one message on standard error: kInputErrorStatus
// for a log that cannot be read or an address it cannot listen on,
// kFailureStatus when those signals cannot be handled.
int RunServeLogCommand(const ServeLogOptions& options);

}  // namespace vesk
