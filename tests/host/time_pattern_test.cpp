/*
 * Turns clock texts into LocalTime with ParseClockText and compares what FormatTimePattern writes
 * for them, then checks which texts the parser accepts. Two tables feed the parameterized suites,
 * and the PrintTo overloads give their failures a readable name. The pattern tests lean on the
 * parser: a case ends before formatting when its clock text is not understood.
 */
#include "host/time_pattern.h"

#include <gtest/gtest.h>

#include "host/host_clock.h"

namespace vesk {
namespace {

struct PatternCase {
  const char* clock;
  const char* pattern;
  const char* expected;
};

// gtest finds this through argument-dependent lookup, so it has to stay in the namespace of
// PatternCase; otherwise gtest falls back to its generic printing.
void PrintTo(const PatternCase& item, std::ostream* out) {
  *out << "\"" << item.pattern << "\" at " << item.clock;
}

class TimePatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(TimePatternTest, WritesTheTimeInThePattern) {
  const PatternCase& c = GetParam();
  const std::optional<LocalTime> time = ParseClockText(c.clock);
  // The assertion has to come before the dereference below, which is undefined for an empty
  // optional.
  ASSERT_TRUE(time.has_value()) << c.clock;
  EXPECT_EQ(FormatTimePattern(c.pattern, *time), c.expected) << c.pattern;
}

// "m" is the minute right after an hour and the month elsewhere: at 09:07 on March 4, "hh mm"
// gives "09 07", but "hh:nn mm" ends in 03 because the minutes stand between. In "c" hour 0 is 12
// AM and hour 12 is 12 PM, while a bare "h" counts to 23. "yyy" is read as "yy" and a left-over
// "y", which is copied: "26y".
INSTANTIATE_TEST_SUITE_P(
    Patterns, TimePatternTest,
    ::testing::Values(PatternCase{"2026-01-01T00:00:00", "c", "1/1/2026 12:00:00 AM"},
                      PatternCase{"2026-12-22T14:05:09", "c", "12/22/2026 2:05:09 PM"},
                      PatternCase{"2026-06-30T12:00:00", "c", "6/30/2026 12:00:00 PM"},
                      PatternCase{"2026-06-30T11:59:59", "c", "6/30/2026 11:59:59 AM"},
                      PatternCase{"2026-03-04T09:07:05", "hh:mm", "09:07"},
                      PatternCase{"2026-03-04T09:07:05", "h:m:s", "9:7:5"},
                      PatternCase{"2026-03-04T09:07:05", "hh:nn:ss", "09:07:05"},
                      PatternCase{"2026-03-04T09:07:05", "mm/dd/yy", "03/04/26"},
                      PatternCase{"2026-03-04T09:07:05", "m/d/yyyy", "3/4/2026"},
                      PatternCase{"2026-03-04T09:07:05", "hh mm", "09 07"},
                      PatternCase{"2026-03-04T09:07:05", "hh:nn mm", "09:07 03"},
                      PatternCase{"2026-03-04T19:07:05", "h", "19"},
                      PatternCase{"2026-01-01T00:00:00", "mmmddyy", "Jan0126"},
                      PatternCase{"2026-09-15T00:00:00", "mmmddyy", "Sep1526"},
                      PatternCase{"2026-09-15T00:00:00", "MMMDDYY", "Sep1526"},
                      PatternCase{"2026-11-05T00:00:00", "mmmm d, yyyy", "November 5, 2026"},
                      PatternCase{"2026-11-05T00:00:00", "[x] -/_.", "[x] -/_."},
                      PatternCase{"2026-11-05T00:00:00", "", ""},
                      PatternCase{"2026-11-05T08:30:00", "c: ", "11/5/2026 8:30:00 AM: "},
                      PatternCase{"2026-11-05T00:00:00", "yyy", "26y"}));

struct ClockCase {
  const char* text;
  bool valid;
};

void PrintTo(const ClockCase& item, std::ostream* out) { *out << "\"" << item.text << "\""; }

class ClockTextTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockTextTest, AcceptsOnlyRealTimesInTheShape) {
  EXPECT_EQ(ParseClockText(GetParam().text).has_value(), GetParam().valid) << GetParam().text;
}

// 2028 is a leap year and 2026 is not, so February 29 passes just once. Hour 24 and minute 60 lie
// one past their ranges. The space, the one-digit month and the trailing Z break the shape.
INSTANTIATE_TEST_SUITE_P(Clocks, ClockTextTest,
                         ::testing::Values(ClockCase{"2026-01-01T00:00:00", true},
                                           ClockCase{"2028-02-29T23:59:59", true},
                                           ClockCase{"2026-02-29T00:00:00", false},
                                           ClockCase{"2026-13-01T00:00:00", false},
                                           ClockCase{"2026-04-31T00:00:00", false},
                                           ClockCase{"2026-01-01T24:00:00", false},
                                           ClockCase{"2026-01-01T00:60:00", false},
                                           ClockCase{"2026-01-01 00:00:00", false},
                                           ClockCase{"2026-1-01T00:00:00", false},
                                           ClockCase{"2026-01-01T00:00:00Z", false},
                                           ClockCase{"", false}));

TEST(HostClockTest, ReadsEveryField) {
  // The six numbers all differ, so two swapped fields would show.
  EXPECT_EQ(ParseClockText("2026-12-22T14:05:09"), (LocalTime{2026, 12, 22, 14, 5, 9}));
  EXPECT_EQ(kDefaultClock, (LocalTime{2026, 1, 1, 0, 0, 0}));
}

}  // namespace
}  // namespace vesk
