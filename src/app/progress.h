// What a log replay tells the user on the terminal: a progress bar while a
// long log runs, and one summary line at the end. Both go to standard error.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

// Draws "[#####.....]  45%  12.3 MB of 27.0 MB" on one line of `terminal`,
// only when the total is known, the log has been running for a second, and
// at most about ten times a second. Finish() removes it.
class ProgressBar {
 public:
  ProgressBar(std::FILE* terminal, std::optional<std::uint64_t> total);
  void Update(std::uint64_t done);
  void Finish();

 private:
  using Clock = std::chrono::steady_clock;

  std::FILE* terminal_;
  std::optional<std::uint64_t> total_;
  Clock::time_point start_;
  Clock::time_point last_draw_;
  bool drawn_ = false;
};

struct ReplaySummary {
  std::uint64_t bytes_in = 0;
  std::uint64_t lines_in = 0;     // line ends in the log
  std::uint64_t lines_shown = 0;  // line ends of the game's text left in the main window
  std::uint64_t lines_captured = 0;
  std::uint64_t failed_events = 0;
  std::uint64_t window_log_failures = 0;  // window logs the host could not start or write
  std::uint64_t bytes_held_back = 0;      // dropped by the plugin at the disconnect
  std::uint64_t lines_held_back = 0;      // line ends in those bytes
  std::vector<std::string> window_logs;   // the window log files written, as the host named them
};

// "vesk: 1460 bytes, 31 lines in; 25 shown, 6 removed (gagged or blank); 4 captured",
// then the bytes held back at the end, the failed events and the window logs
// written, when there are any.
std::string FormatSummary(const ReplaySummary& summary);

}  // namespace vesk
