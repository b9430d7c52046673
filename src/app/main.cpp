// The vesk command: "vesk replay" runs the plugin inside the simulated host,
// on a session script or on a log of game output; "vesk settings" shows and
// edits a profile's settings in the user's settings store; "vesk proxy" puts
// the plugin between a MUD client and a game server; "vesk serve-log"
// plays a log to clients as a stand-in game server.
//
// Built twice where Qt is at hand: vesk-qt runs every command, vesk runs
// replay itself and hands the others to the vesk-qt next to it, so that a
// replay starts without loading Qt's libraries.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/input_error.h"
#include "app/log_replayer.h"
#include "app/option_reader.h"
#include "app/output_error.h"
#include "app/output_file.h"
#include "app/program_files.h"
#include "app/replay_options.h"
#include "app/script_runner.h"
#include "plugin/plugin_constants.h"
#include "system/process_signals.h"
#ifdef VESK_QT_COMMANDS
#include <iostream>

#include "app/proxy_command.h"
#include "app/proxy_config_file.h"
#include "app/serve_log_command.h"
#include "app/settings_command.h"
#endif

namespace {

constexpr int kFailureStatus = 1;

const char* const kUsage =
    "usage: vesk COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  replay     run the plugin on a session script or a log of game output\n"
    "  settings   show or edit a profile's settings\n"
    "  proxy      play a game through the plugin: a telnet proxy for any MUD client\n"
    "  serve-log  a stand-in game server that plays a log to each client\n"
    "\n"
    "'vesk COMMAND --help' describes a command's options; 'vesk --version' prints\n"
    "the version.\n";

// The data folder of the installed layout when this program is installed,
// else the source tree's.
std::filesystem::path DataFolder() {
  std::error_code error;
  const std::optional<std::filesystem::path> folder = vesk::RunningProgramFolder(error);
  if (!folder) return VESK_DATA_DIR;
  return vesk::FindDataFolder(*folder, VESK_INSTALLED_DATA_DIR, VESK_DATA_DIR);
}

// Usage asked for goes to standard output, checked like any output.
int PrintUsage(std::string_view text) {
  vesk::OutputFile out = vesk::OutputFile::OnDescriptor(STDOUT_FILENO, "standard output");
  out.Write(text);
  out.Commit();
  return 0;
}

int Replay(const std::vector<std::string>& arguments) {
  const vesk::ReplayOptions options = vesk::ParseReplayOptions(arguments);
  if (options.help) {
    return PrintUsage(vesk::ReplayUsage());
  }
  if (options.script) {
    const vesk::ScriptOutcome outcome = vesk::ReplayScript(
        {*options.script, *options.trace, options.plugin_dir.value_or(DataFolder()),
         options.log_dir.value_or(std::filesystem::path())});
    // What the host would have told its user; a script's run plays its
    // failures on purpose, so they leave the exit status alone.
    for (const auto& warning : outcome.warnings)
      std::fprintf(stderr, "vesk: %s\n", warning.c_str());
    // Says why files appeared next to the trace.
    for (const auto& log : outcome.window_logs) {
      std::fprintf(stderr, "vesk: window log %s\n", log.string().c_str());
    }
    return 0;
  }
  vesk::LogReplayStreams streams;
  streams.terminal = ::isatty(fileno(stderr)) != 0;
  const vesk::ReplaySummary summary = vesk::ReplayLog(options, streams);
  if (vesk::WantsSummary(options, streams)) {
    std::fprintf(stderr, "%s\n", vesk::FormatSummary(summary).c_str());
  }
  // Each failed event and window log has been named as it failed.
  return summary.failed_events > 0 || summary.window_log_failures > 0 ? kFailureStatus : 0;
}

#ifdef VESK_QT_COMMANDS
int Settings(const std::vector<std::string>& arguments) {
  return vesk::RunSettingsCommand(arguments, std::cout, std::cerr);
}

int Proxy(const std::vector<std::string>& arguments) {
  const vesk::ProxyOptions options =
      vesk::ParseProxyOptions(arguments, vesk::DefaultProxyConfigFile());
  if (options.help) return PrintUsage(vesk::ProxyUsage());
  return vesk::RunProxyCommand(options, DataFolder(), std::cerr);
}

int ServeLog(const std::vector<std::string>& arguments) {
  const vesk::ServeLogOptions options = vesk::ParseServeLogOptions(arguments);
  if (options.help) return PrintUsage(vesk::ServeLogUsage());
  return vesk::RunServeLogCommand(options);
}
#endif

struct Command {
  std::string_view name;
  // What its messages begin with.
  const char* prefix;
  int (*run)(const std::vector<std::string>& arguments);
};

// A command that needs Qt runs in this program only when it is vesk-qt; vesk
// hands it to vesk-qt (and a build without Qt has none).
#ifdef VESK_QT_COMMANDS
#define VESK_QT_COMMAND(run) run
#else
#define VESK_QT_COMMAND(run) nullptr
#endif

// Every command; `run` is null for those that run in the companion.
constexpr Command kCommands[] = {
    {"replay", "vesk", Replay},
    {"settings", "vesk settings", VESK_QT_COMMAND(Settings)},
    {"proxy", "vesk proxy", VESK_QT_COMMAND(Proxy)},
    {"serve-log", "vesk serve-log", VESK_QT_COMMAND(ServeLog)},
};

int Run(const std::vector<std::string>& arguments) {
  if (arguments.empty()) {
    std::fputs(kUsage, stderr);
    return vesk::kInputErrorStatus;
  }
  const std::string& command = arguments.front();
  if (command == "--help" || command == "-h" || command == "help") {
    return PrintUsage(kUsage);
  }
  if (command == "--version") {
    return PrintUsage("vesk " + std::string(vesk::kVersionText) + "\n");
  }
  for (const Command& each : kCommands) {
    if (each.name != command || each.run == nullptr) continue;
    try {
      return each.run({arguments.begin() + 1, arguments.end()});
    } catch (const vesk::UsageError& error) {
      std::fputs(vesk::UsageErrorText(each.prefix, each.name, error.what()).c_str(), stderr);
      return vesk::kInputErrorStatus;
    } catch (const vesk::InputError& error) {
      // A fault of a file the command reads (a script, a log, the proxy's
      // configuration file), told as the command's.
      std::fprintf(stderr, "%s: %s\n", each.prefix, error.what());
      return vesk::kInputErrorStatus;
    }
  }
  std::fputs(vesk::UsageErrorText("vesk", "", "unknown command \"" + command + "\"").c_str(),
             stderr);
  return vesk::kInputErrorStatus;
}

#ifdef VESK_QT_COMPANION
bool IsCompanionCommand(std::string_view command) {
  for (const Command& each : kCommands) {
    if (each.name == command) return each.run == nullptr;
  }
  return false;
}

// Replaces this process with the companion, given the same arguments; returns
// only when it cannot be started.
int RunCompanion(char** argv) {
  std::error_code error;
  const std::optional<std::filesystem::path> folder = vesk::RunningProgramFolder(error);
  if (!folder) {
    std::fprintf(stderr, "vesk: cannot find %s: %s\n", VESK_QT_COMPANION, error.message().c_str());
    return kFailureStatus;
  }
  const std::optional<std::filesystem::path> companion =
      vesk::FindCompanion(*folder, VESK_INSTALLED_COMPANION_DIR, VESK_QT_COMPANION);
  if (!companion) {
    std::fprintf(stderr, "vesk: cannot find %s in %s or %s\n", VESK_QT_COMPANION, folder->c_str(),
                 (*folder / VESK_INSTALLED_COMPANION_DIR).lexically_normal().c_str());
    return kFailureStatus;
  }
  ::execv(companion->c_str(), argv);
  std::fprintf(stderr, "vesk: cannot run %s: %s\n", companion->c_str(), std::strerror(errno));
  return kFailureStatus;
}
#endif

}  // namespace

// The one catch site: every command runs inside it.
int main(int argc, char** argv) {
  vesk::PrepareStandardStreams();
#ifdef VESK_QT_COMPANION
  // Before any signal is set: the companion sees them as this process got them.
  if (argc > 1 && IsCompanionCommand(argv[1])) return RunCompanion(argv);
#endif
  // A run stopped by a signal leaves no temporary file behind.
  vesk::StopOnSignals(&vesk::OutputFile::RemovePendingTemporaries);
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const vesk::OutputClosed&) {
    // Ends as a filter in a pipeline does when its reader has gone: by the
    // signal, without a message, now that the outputs are cleaned up.
    vesk::EndAsBrokenPipe();
    return kFailureStatus;
  } catch (const vesk::OutputError& error) {
    std::fprintf(stderr, "vesk: %s\n", error.what());
    return kFailureStatus;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vesk: internal error: %s\n", error.what());
    return kFailureStatus;
  } catch (...) {
    std::fputs("vesk: internal error\n", stderr);
    return kFailureStatus;
  }
}
