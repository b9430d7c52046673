// The vesk programs' one catch site: the signals set, the command named on
// the command line run from the command table, and every failure told and
// mapped to its exit status.
#pragma once

#include <filesystem>
#include <span>
#include <string_view>

#include "app/command_table.h"

namespace vesk {

// Runs the command that `argv` names among `commands` (or the usage or the
// version); returns the exit status. `data_folder` finds the plugin's data.
// The standard streams are made ready before (PrepareStandardStreams).
int RunCommandLine(int argc, char** argv, std::span<const Command> commands,
                   std::filesystem::path (*data_folder)());

// Whether `name` is among `commands` without a runner: one that the Qt
// companion runs.
bool RunsInCompanion(std::span<const Command> commands, std::string_view name);

// Usage asked for goes to standard output, checked like any output; 0.
int PrintUsage(std::string_view text);

// The data folder of the installed layout (`installed_relative` to the
// running program) when this program is installed, else `build_folder`.
std::filesystem::path ProgramDataFolder(const std::filesystem::path& installed_relative,
                                        const std::filesystem::path& build_folder);

}  // namespace vesk
