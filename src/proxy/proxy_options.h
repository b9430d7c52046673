// The options of "vesk proxy": the game server, where to listen for clients
// and for capture-window viewers, the profile and settings, the command
// character, TLS and the folder of the window logs.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "proxy/listen_address.h"

namespace vesk {

// A bad command line; its text says what is wrong.
class ProxyUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ProxyOptions {
  ListenAddress game;
  ListenAddress listen{"127.0.0.1", 4000};
  // The listen host with the listen port + 1 (a free port when that is 0)
  // unless given.
  ListenAddress capture_listen{"127.0.0.1", 4001};
  std::optional<std::string> profile;
  std::optional<std::filesystem::path> settings_file;
  char command_char = '#';
  bool tls = false;
  bool verify_certificate = true;
  std::filesystem::path log_dir = ".";
  bool help = false;
};

// Reads the arguments after "proxy". Throws ProxyUsageError.
ProxyOptions ParseProxyOptions(const std::vector<std::string>& arguments);

std::string ProxyUsage();

}  // namespace vesk
