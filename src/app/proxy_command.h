// "vesk proxy": the live host on the command line, from its options (read
// from the command line over a game's section of the configuration file) to
// a clean end on SIGINT or SIGTERM.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "proxy/listen_address.h"

namespace vesk {

// The game server, where to listen for clients and for capture-window
// viewers, the profile and settings, the command character and separator,
// TLS, the folder of the window logs and the web page.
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

// Reads the words after "proxy" over the settings of a game in the
// configuration file: the one --config names, else `default_config` when it
// exists. Throws UsageError naming the option, and InputError naming the
// file (and its line) for the file.
ProxyOptions ParseProxyOptions(
    const std::vector<std::string>& arguments,
    const std::optional<std::filesystem::path>& default_config = std::nullopt);

// The usage text of "vesk proxy".
std::string ProxyUsage();

// Runs the proxy with `options` until a termination signal; returns the exit
// status: 0 after a clean end; kInputErrorStatus after one clear message for
// a listen address given by name, a port in use, a game host that cannot be
// resolved or a command file that cannot be read; kFailureStatus when the
// termination signals cannot be handled.
// `plugin_dir` holds the plugin's command-definition file.
int RunProxyCommand(const ProxyOptions& options, const std::filesystem::path& plugin_dir,
                    std::ostream& err);

}  // namespace vesk
