/*
 * Pins the exact wording of FormatSummary for hand-filled ReplaySummary values, including which
 * parts are left out when their counts are zero.
 */
#include "app/progress.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

// The removed count is not stored but worked out: 31 lines in, less 24 shown, less 1 held back,
// gives 6. The 4 captured lines play no part in it.
TEST(ReplaySummaryTest, CountsRemovedLinesApartFromThoseHeldBack) {
  ReplaySummary summary;
  summary.bytes_in = 1460;
  summary.lines_in = 31;
  summary.lines_shown = 24;
  summary.lines_captured = 4;
  summary.bytes_held_back = 9;
  summary.lines_held_back = 1;
  EXPECT_EQ(FormatSummary(summary),
            "vesk: 1460 bytes, 31 lines in; 24 shown, 6 removed (gagged or blank); 4 captured; 9 "
            "bytes held back at the end, dropped at the disconnect");
}

TEST(ReplaySummaryTest, NamesFailedEventsOnlyWhenThereAreAny) {
  ReplaySummary summary;
  summary.bytes_in = 5;
  summary.lines_in = 1;
  summary.lines_shown = 1;
  EXPECT_EQ(FormatSummary(summary),
            "vesk: 5 bytes, 1 lines in; 1 shown, 0 removed (gagged or blank); 0 captured");
  summary.failed_events = 2;
  EXPECT_EQ(FormatSummary(summary),
            "vesk: 5 bytes, 1 lines in; 1 shown, 0 removed (gagged or blank); 0 captured; 2 "
            "events failed");
}

TEST(ReplaySummaryTest, NamesTheWindowLogsWrittenAndThoseThatFailed) {
  ReplaySummary summary;
  // One log is named in the singular; the second one below turns the words into "window logs" with
  // a comma between the names, after the count of failures.
  summary.window_logs = {"logs/2026-12-22.txt"};
  EXPECT_TRUE(FormatSummary(summary).ends_with("; window log logs/2026-12-22.txt"));
  summary.window_logs.push_back("logs/2026-12-23.txt");
  summary.window_log_failures = 1;
  EXPECT_TRUE(FormatSummary(summary).ends_with(
      "; 1 window log writes failed; window logs logs/2026-12-22.txt, logs/2026-12-23.txt"));
}

}  // namespace
}  // namespace vesk
