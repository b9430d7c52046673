/*
 * Looks for the program's companion files by probing the disk from the folder the program runs in.
 * RunningProgramFolder gives the kind of folder that the two finders take as their starting point;
 * both then try a path relative to it, and neither opens what it finds.
 */
#include "app/program_files.h"

#include <string>

#include "plugin/plugin_constants.h"
#include "system/program_path.h"

namespace vesk {

std::optional<std::filesystem::path> RunningProgramFolder(std::error_code& error) {
  const std::optional<std::filesystem::path> self = RunningProgramPath(error);
  if (!self) return std::nullopt;
  return self->parent_path();
}

std::filesystem::path FindDataFolder(const std::filesystem::path& program_folder,
                                     const std::filesystem::path& installed_relative,
                                     const std::filesystem::path& build_folder) {
  // Folded as text only, without looking at the disk: "/opt/bin" with "../share" gives
  // "/opt/share".
  const std::filesystem::path installed = (program_folder / installed_relative).lexically_normal();
  std::error_code error;
  // With an error_code, a failed look gives false and does not throw; build_folder is then
  // returned, itself unchecked.
  if (std::filesystem::is_regular_file(installed / std::string(kCommandFile), error)) {
    return installed;
  }
  return build_folder;
}

std::optional<std::filesystem::path> FindCompanion(const std::filesystem::path& program_folder,
                                                   const std::filesystem::path& installed_relative,
                                                   std::string_view name) {
  for (const std::filesystem::path& folder :
       {program_folder, (program_folder / installed_relative).lexically_normal()}) {
    std::error_code error;
    const std::filesystem::path candidate = folder / std::string(name);
    if (std::filesystem::is_regular_file(candidate, error)) return candidate;
  }
  return std::nullopt;
}

}  // namespace vesk
