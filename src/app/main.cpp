// The vesk command: "vesk replay" runs the plugin inside the simulated host,
// on a session script or on a log of game output; "vesk settings" shows and
// edits a profile's settings in the user's settings store; "vesk proxy" puts
// the plugin between a MUD client and a game server; "vesk serve-log"
// plays a log to clients as a stand-in game server.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/input_error.h"
#include "app/log_replayer.h"
#include "app/replay_options.h"
#include "app/script_runner.h"
#ifdef VESK_WITH_QT
#include <iostream>

#include "app/serve_log_command.h"
#include "app/settings_command.h"
#include "proxy/proxy_command.h"
#endif

namespace {

constexpr int kUsageStatus = 2;

const char* const kUsage =
    "usage: vesk COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  replay     run the plugin on a session script or a log of game output\n"
    "  settings   show or edit a profile's settings\n"
    "  proxy      play a game through the plugin: a telnet proxy for any MUD client\n"
    "  serve-log  a stand-in game server that plays a log to each client\n"
    "\n"
    "'vesk COMMAND --help' describes a command's options.\n";

int Replay(const std::vector<std::string>& arguments) {
  const vesk::ReplayOptions options = vesk::ParseReplayOptions(arguments);
  if (options.help) {
    std::fputs(vesk::ReplayUsage().c_str(), stdout);
    return 0;
  }
  if (options.script) {
    vesk::ReplayScript({*options.script, *options.trace,
                        options.plugin_dir.value_or(std::filesystem::path(VESK_DATA_DIR))});
    return 0;
  }
  vesk::LogReplayStreams streams;
  streams.terminal = ::isatty(fileno(stderr)) != 0;
  const vesk::ReplaySummary summary = vesk::ReplayLog(options, streams);
  if (streams.terminal || options.summary) {
    std::fprintf(stderr, "%s\n", vesk::FormatSummary(summary).c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.empty()) {
    std::fputs(kUsage, stderr);
    return kUsageStatus;
  }
  const std::string& command = arguments.front();
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
#ifdef VESK_WITH_QT
  if (command == "settings") {
    return vesk::RunSettingsCommand({arguments.begin() + 1, arguments.end()}, std::cout, std::cerr);
  }
  if (command == "proxy") {
    return vesk::RunProxyCommand({arguments.begin() + 1, arguments.end()},
                                 std::filesystem::path(VESK_DATA_DIR), std::cout, std::cerr);
  }
  if (command == "serve-log") {
    return vesk::RunServeLogCommand({arguments.begin() + 1, arguments.end()});
  }
#endif
  if (command != "replay") {
    std::fprintf(stderr, "vesk: unknown command \"%s\"\n%s", command.c_str(), kUsage);
    return kUsageStatus;
  }
  try {
    return Replay({arguments.begin() + 1, arguments.end()});
  } catch (const vesk::InputError& error) {
    std::fprintf(stderr, "vesk: %s\n", error.what());
    return kUsageStatus;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vesk: internal error: %s\n", error.what());
    return 1;
  }
}
