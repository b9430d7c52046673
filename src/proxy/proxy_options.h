// The options of "vesk proxy": the game server, where to listen for clients
// and for capture-window viewers, the profile and settings, the command
// character and separator, TLS, the folder of the window logs and the web
// page.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "proxy/listen_address.h"

namespace vesk {

struct ProxyOptions {
  ListenAddress game;
  ListenAddress listen{"127.0.0.1", 4000};
  // The listen host with the listen port + 1 (a free port when that is 0)
  // unless given.
  ListenAddress capture_listen{"127.0.0.1", 4001};
  // The web page: the capture host with the capture port + 1 (a free port
  // when that is 0) unless given; none when turned off.
  std::optional<ListenAddress> web_listen = ListenAddress{"127.0.0.1", 4002};
  std::optional<std::string> profile;
  std::optional<std::filesystem::path> settings_file;
  char command_char = '#';
  // Given: every typed line is split at it, as a host's command line is.
  std::optional<char> separator;
  bool tls = false;
  bool verify_certificate = true;
  std::filesystem::path log_dir = ".";  // the window logs and the dump file
  bool message_windows = false;         // message boxes open windows too, on a display
  bool quiet = false;                   // no console line per connection
  bool reconnect = false;               // keep the client while the game is away
  // How long the game sends nothing before the filter lets go of complete
  // lines it holds back, and of an unfinished line.
  int pause_ms = 150;
  int long_pause_ms = 1000;
  bool help = false;
  // The configuration file read, and its game ("" for a file without one).
  std::optional<std::filesystem::path> config_file;
  std::string config_game;
};

}  // namespace vesk
