// The options of "vesk replay": a session script with its trace, or a log of
// game output with the settings, clock and chunk size to replay it with.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "host/host_clock.h"

namespace vesk {

inline constexpr std::size_t kDefaultChunkSize = 1460;
// Far above any network read, and small enough to allocate without a thought.
inline constexpr std::size_t kMaxChunkSize = std::size_t{16} << 20;

struct ReplayOptions {
  bool help = false;
  // Script mode.
  std::optional<std::filesystem::path> script;
  std::optional<std::filesystem::path> trace;
  // Log mode: a file, or "-" for standard input.
  std::optional<std::string> log;
  std::size_t chunk_size = kDefaultChunkSize;
  std::optional<std::filesystem::path> capture;
  std::map<std::string, std::string> settings;  // key -> value, checked
  std::optional<LocalTime> clock;
  bool summary = false;
  // Release what the plugin holds back at the end of the log, as a host that
  // sees the game close does, in place of dropping it at the disconnect.
  bool release_at_end = false;
  // The profile whose settings come from the user's settings store (in
  // `settings_file`, or where the store lies by default). Without a profile
  // the settings are the defaults and --set, and the store is not touched.
  std::optional<std::string> profile;
  std::optional<std::filesystem::path> settings_file;
  // The folder of the window logs that the plugin starts under a relative
  // name; the current folder when not given.
  std::optional<std::filesystem::path> log_dir;
  // Where the plugin's command-definition file lies; the build's data folder
  // when not given.
  std::optional<std::filesystem::path> plugin_dir;
};

// Reads the arguments after "replay". Throws UsageError naming the option
// when they are not a valid use.
ReplayOptions ParseReplayOptions(std::span<const std::string> arguments);

// The usage text of "vesk replay".
std::string ReplayUsage();

}  // namespace vesk
