/*
 * Draws a progress line that is rewritten in place on a terminal, and builds the closing summary
 * as text. The bar remembers when it started, when it last drew and whether a line is showing;
 * Update tests these before drawing, and Finish erases only a line that is there. FormatSummary
 * shares no state with the bar and returns its line without a line end.
 */
#include "app/progress.h"

namespace vesk {
namespace {

std::string Megabytes(std::uint64_t bytes) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  return text;
}

}  // namespace

ProgressBar::ProgressBar(std::FILE* terminal, std::optional<std::uint64_t> total)
    : terminal_(terminal), total_(total), start_(Clock::now()), last_draw_(start_) {}

void ProgressBar::Update(std::uint64_t done) {
  // Besides hiding the bar, this keeps a zero total out of the division below.
  if (!total_ || *total_ == 0) return;
  const auto now = Clock::now();
  if (now - start_ < std::chrono::seconds(1)) return;
  if (drawn_ && now - last_draw_ < std::chrono::milliseconds(100)) return;
  constexpr int kWidth = 30;
  const double part = static_cast<double>(done) / static_cast<double>(*total_);
  // The casts round down: 12.3 of 27.0 MB is a part of about 0.456, which gives 13 "#", 17 "." and
  // "45%".
  const int filled = static_cast<int>(part * kWidth);
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.append(static_cast<std::size_t>(kWidth - filled), '.');
  std::fprintf(terminal_, "\r[%s] %3d%%  %s of %s", bar.c_str(), static_cast<int>(part * 100),
               Megabytes(done).c_str(), Megabytes(*total_).c_str());
  std::fflush(terminal_);
  drawn_ = true;
  last_draw_ = now;
}

void ProgressBar::Finish() {
  if (!drawn_) return;
  // Returns to the first column and erases to the end of the line, so the next output starts on
  // the same row.
  std::fputs("\r\033[K", terminal_);
  std::fflush(terminal_);
  drawn_ = false;
}

std::string FormatSummary(const ReplaySummary& summary) {
  const std::uint64_t accounted = summary.lines_shown + summary.lines_held_back;
  // The counts are unsigned, so the comparison stops a wrap to a huge number: 31 in with 25 shown
  // and 0 held back gives 6, and a sum above `lines_in` gives 0.
  const std::uint64_t removed = summary.lines_in > accounted ? summary.lines_in - accounted : 0;
  std::string text =
      "vesk: " + std::to_string(summary.bytes_in) + " bytes, " + std::to_string(summary.lines_in) +
      " lines in; " + std::to_string(summary.lines_shown) + " shown, " + std::to_string(removed) +
      " removed (gagged or blank); " + std::to_string(summary.lines_captured) + " captured";
  if (summary.bytes_held_back > 0) {
    text += "; " + std::to_string(summary.bytes_held_back) +
            " bytes held back at the end, dropped at the disconnect";
  }
  if (summary.failed_events > 0) {
    text += "; " + std::to_string(summary.failed_events) + " events failed";
  }
  if (summary.window_log_failures > 0) {
    text += "; " + std::to_string(summary.window_log_failures) + " window log writes failed";
  }
  if (!summary.window_logs.empty()) {
    text += summary.window_logs.size() == 1 ? "; window log " : "; window logs ";
    for (std::size_t i = 0; i < summary.window_logs.size(); ++i) {
      text += (i == 0 ? "" : ", ") + summary.window_logs[i];
    }
  }
  return text;
}

}  // namespace vesk
