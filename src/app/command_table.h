// The commands of vesk, in one table that both programs share: vesk runs
// those that need no Qt and hands the others to vesk-qt, which runs them
// all, so that a replay starts without loading Qt's libraries.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// What a command is given.
struct CommandCall {
  // The words after the command's name.
  std::vector<std::string> arguments;
  // The folder of the plugin's command-definition file, looked for when
  // asked.
  std::filesystem::path (*data_folder)();
};

// Runs a command; returns its exit status (see exit_status.h). Throws
// UsageError and InputError, which the caller tells with the command's
// prefix, and OutputError.
using CommandRunner = int (*)(const CommandCall& call);

struct Command {
  std::string_view name;
  // What its messages begin with.
  const char* prefix;
  // Its line in the usage text.
  std::string_view summary;
  // Null for a command that needs Qt, in the program without it.
  CommandRunner run;
};

int RunReplayCommandLine(const CommandCall& call);
// The commands that need Qt; only vesk-qt links them.
int RunSettingsCommandLine(const CommandCall& call);
int RunProxyCommandLine(const CommandCall& call);
int RunServeLogCommandLine(const CommandCall& call);

// Every command, in the order of the usage text; with `kWithQt` false, the
// commands that need Qt have no runner (and their code is not linked).
template <bool kWithQt>
constexpr std::array<Command, 4> CommandTable() {
  CommandRunner settings = nullptr;
  CommandRunner proxy = nullptr;
  CommandRunner serve_log = nullptr;
  if constexpr (kWithQt) {
    settings = RunSettingsCommandLine;
    proxy = RunProxyCommandLine;
    serve_log = RunServeLogCommandLine;
  }
  return {{
      {"replay", "vesk", "run the plugin on a session script or a log of game output",
       RunReplayCommandLine},
      {"settings", "vesk settings", "show or edit a profile's settings", settings},
      {"proxy", "vesk proxy", "play a game through the plugin: a telnet proxy for any MUD client",
       proxy},
      {"serve-log", "vesk serve-log", "a stand-in game server that plays a log to each client",
       serve_log},
  }};
}

}  // namespace vesk
