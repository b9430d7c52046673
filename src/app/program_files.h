// Where the vesk command finds its own files: the Qt companion that runs the
// commands needing Qt, and the data folder with the plugin's command file.
// Both lie either beside the program (in the build tree) or where the
// install puts them, relative to the program, so that an installed tree
// works wherever it is unpacked.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace vesk {

// The folder of the running program's file, with symbolic links resolved;
// nullopt (with `error` set) when the system cannot tell.
std::optional<std::filesystem::path> RunningProgramFolder(std::error_code& error);

// The data folder: `program_folder` / `installed_relative` when it holds the
// plugin's command file (the installed layout), else `build_folder` (the
// source tree's data folder, which the build tree uses).
std::filesystem::path FindDataFolder(const std::filesystem::path& program_folder,
                                     const std::filesystem::path& installed_relative,
                                     const std::filesystem::path& build_folder);

// The companion program `name`: beside `program_folder` (the build tree),
// else in `program_folder` / `installed_relative` (the installed layout);
// nullopt when neither is a file.
std::optional<std::filesystem::path> FindCompanion(const std::filesystem::path& program_folder,
                                                   const std::filesystem::path& installed_relative,
                                                   std::string_view name);

}  // namespace vesk
