// The file of the running program.
#pragma once

#include <filesystem>
#include <optional>
#include <system_error>

namespace vesk {

// The running program's file, with symbolic links resolved; nullopt (with
// `error` set) when the system cannot tell.
std::optional<std::filesystem::path> RunningProgramPath(std::error_code& error);

}  // namespace vesk
