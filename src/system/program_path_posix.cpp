/*
 * Reads Linux's /proc link to the running program; a failed read gives nullopt.
 */
#include "system/program_path.h"

namespace vesk {

std::optional<std::filesystem::path> RunningProgramPath(std::error_code& error) {
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return self;
}

}  // namespace vesk
