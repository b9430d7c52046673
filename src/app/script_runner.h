// Runs a session script against the plugin inside the simulated host and
// gives the trace of everything the plugin did (see the session script
// format in the project's documentation).
#pragma once

#include <filesystem>
#include <string>

#include "app/script.h"
#include "host/command_definitions.h"

namespace vesk {

// The trace of `script`: JSON lines, the store's content last. The host knows
// the plugin's command words from `commands`.
std::string RunScript(const Script& script, const CommandDefinitions& commands);

struct ScriptReplayOptions {
  std::filesystem::path script;
  std::filesystem::path trace;
  std::filesystem::path plugin_dir;  // holds the command-definition file
};

// Reads and checks the script, runs it and writes the trace. Throws
// InputError (and writes nothing) when the script or the plugin's
// command-definition file is not usable.
void ReplayScript(const ScriptReplayOptions& options);

}  // namespace vesk
