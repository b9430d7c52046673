// The log file of a host window: once started, everything the window shows is
// appended to it, byte for byte, each text as a line as the window shows it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// The path of a file name as the host gives it: the host's file names are
// Windows paths, in which a backslash separates directories as well.
std::filesystem::path HostFilePath(std::string_view file_name);

// Opens (creating when needed) `path` for appending. Throws HostError naming
// the path when it cannot be opened.
void StartWindowLog(const std::filesystem::path& path);

// Appends `text` to the log at `path`, with a CR LF unless it ends a line
// already. Throws HostError naming the path when
// it cannot be opened or written.
void AppendToWindowLog(const std::filesystem::path& path, std::string_view text);

// A window's log as a host keeps it: a log that cannot be written is the
// host's trouble, not the plugin's, so these do not throw; they return the
// warning for the host's user, and the window goes on unlogged.

// Starts logging to `path`: sets `log_file` to it, or returns the warning.
std::optional<std::string> StartLogging(std::optional<std::filesystem::path>& log_file,
                                        const std::filesystem::path& path);

// Appends `text` to `log_file` when there is one; when that fails, the log
// stops (`log_file` is reset) and the warning is returned.
std::optional<std::string> LogWindowText(std::optional<std::filesystem::path>& log_file,
                                         std::string_view text);

}  // namespace vesk
