// The log file of a host window: once started, everything the window shows is
// appended to it, byte for byte, each text as a line as the window shows it.
#pragma once

#include <filesystem>
#include <string_view>

namespace vesk {

// The path of a file name as the host gives it: the host's file names are
// Windows paths, in which a backslash separates directories as well.
std::filesystem::path HostFilePath(std::string_view file_name);

// Where the host keeps the log named `file_name` (a host file name): a
// relative name lies in `folder`, an absolute one where it says. An empty
// folder is the current one.
std::filesystem::path WindowLogPath(std::string_view file_name,
                                    const std::filesystem::path& folder);

// Opens (creating when needed) `path` for appending. Throws HostError naming
// the path when it cannot be opened.
void StartWindowLog(const std::filesystem::path& path);

// Appends `text` to the log at `path`, with a CR LF unless it ends a line
// already. Throws HostError naming the path when
// it cannot be opened or written.
void AppendToWindowLog(const std::filesystem::path& path, std::string_view text);

}  // namespace vesk
