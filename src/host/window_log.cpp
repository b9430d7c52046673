/*
 * Turns host file names into local paths and appends window texts to log files. StartWindowLog and
 * AppendToWindowLog throw on failure; StartLogging and LogWindowText wrap them and turn a
 * HostError into a warning. No file stays open between calls: the caller's optional path is the
 * only state, and an empty one means the window is not logged.
 */
#include "host/window_log.h"

#include <fstream>
#include <string>

#include "plugin/platform_error.h"

namespace vesk {

std::filesystem::path HostFilePath(std::string_view file_name) {
  std::string path(file_name);
  if constexpr (std::filesystem::path::preferred_separator == '/') {
    for (char& c : path) {
      // With '/' as separator, "logs\a.txt" becomes "logs/a.txt"; otherwise the backslash would be
      // part of a single file name.
      if (c == '\\') c = '/';
    }
  }
  return path;
}

std::filesystem::path WindowLogPath(std::string_view file_name,
                                    const std::filesystem::path& folder) {
  const std::filesystem::path path = HostFilePath(file_name);
  if (folder.empty() || path.is_absolute()) return path;
  return folder / path;
}

void StartWindowLog(const std::filesystem::path& path) {
  // Append mode creates a missing file and keeps what an existing one holds.
  std::ofstream file(path, std::ios::binary | std::ios::app);
  if (!file.is_open()) throw HostError("cannot open the log file " + path.string());
}

void AppendToWindowLog(const std::filesystem::path& path, std::string_view text) {
  // Opened for each write so that the file is complete whenever the host stops.
  std::ofstream file(path, std::ios::binary | std::ios::app);
  if (!file.is_open()) throw HostError("cannot open the log file " + path.string());
  file.write(text.data(), static_cast<std::streamsize>(text.size()));
  const std::string_view line_end = ShownLineEnd(text);
  file.write(line_end.data(), static_cast<std::streamsize>(line_end.size()));
  // Flushed before the check, so that an error in writing out the buffer, as on a full disk, is
  // seen here and not lost when the file closes.
  file.flush();
  if (!file) throw HostError("cannot write the log file " + path.string());
}

std::optional<std::string> StartLogging(std::optional<std::filesystem::path>& log_file,
                                        const std::filesystem::path& path) {
  try {
    StartWindowLog(path);
  } catch (const HostError& error) {
    return std::string(error.what()) + "; the window is not logged";
  }
  // Set only after the file has opened, so a failed start leaves the earlier log in use.
  log_file = path;
  return std::nullopt;
}

std::optional<std::string> LogWindowText(std::optional<std::filesystem::path>& log_file,
                                         std::string_view text) {
  if (!log_file) return std::nullopt;
  try {
    AppendToWindowLog(*log_file, text);
  } catch (const HostError& error) {
    log_file.reset();
    return std::string(error.what()) + "; the window is no longer logged";
  }
  return std::nullopt;
}

}  // namespace vesk
