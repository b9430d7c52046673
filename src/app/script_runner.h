// Runs a session script against the plugin inside the simulated host and
// gives the trace of everything the plugin did (see the session script
// format in the project's documentation).
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "app/script.h"
#include "host/command_definitions.h"

namespace vesk {

struct ScriptOutcome {
  std::string trace;                               // JSON lines, the store's content last
  std::vector<std::filesystem::path> window_logs;  // the window log files written
  std::vector<std::string> warnings;               // the host's, in order
};

// Runs `script`. The host knows the plugin's command words from `commands`,
// keeps window logs with a relative name in `log_folder` (the current folder
// when empty) and starts none on one of `inputs` or `outputs` (the files the
// run reads, and those it writes otherwise).
ScriptOutcome RunScript(const Script& script, const CommandDefinitions& commands,
                        const std::filesystem::path& log_folder = {},
                        std::span<const std::filesystem::path> inputs = {},
                        std::span<const std::filesystem::path> outputs = {});

struct ScriptReplayOptions {
  std::filesystem::path script;
  std::filesystem::path trace;
  std::filesystem::path plugin_dir;  // holds the command-definition file
  std::filesystem::path log_folder;  // empty for the current folder
};

// Reads and checks the script, runs it and writes the trace; returns the
// run's outcome without the trace. Throws InputError (and writes nothing) when the
// script, the plugin's command-definition file or the log folder is not
// usable or the trace's path is refused (see OutputFile::Create), and
// OutputError when the trace cannot be written.
ScriptOutcome ReplayScript(const ScriptReplayOptions& options);

}  // namespace vesk
