// The log file of a host window: once started, everything the window shows is
// appended to it, byte for byte.
#pragma once

#include <filesystem>
#include <string_view>

namespace vesk {

// The path of a file name as the host gives it: the host's file names are
// Windows paths, in which a backslash separates directories as well.
std::filesystem::path HostFilePath(std::string_view file_name);

// Opens (creating when needed) `path` for appending. Throws HostError naming
// the path when it cannot be opened.
void StartWindowLog(const std::filesystem::path& path);

// Appends `text` to the log at `path`. Throws HostError naming the path when
// it cannot be opened or written.
void AppendToWindowLog(const std::filesystem::path& path, std::string_view text);

}  // namespace vesk
