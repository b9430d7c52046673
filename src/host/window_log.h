// The log file of a host window: once started, everything the window shows is
// appended to it, byte for byte, each text as a line as the window shows it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// The host shows each text as a line of its own, in its windows and their
// logs: what ends the line of `text` (CR LF, or nothing when it ends one).
inline std::string_view ShownLineEnd(std::string_view text) {
  return text.ends_with('\n') ? std::string_view() : std::string_view("\r\n");
}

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

// Appends `text` to the log at `path` as a line of its own (ShownLineEnd).
// Throws HostError naming the path when it cannot be opened or written.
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
