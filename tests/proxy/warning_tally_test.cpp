/*
 * Checks a tally that answers true the first time it is given a text and false each time after,
 * and that lists the repeated texts with their totals. A total includes the first sighting, so a
 * text counted once is not in the list.
 */
#include "proxy/warning_tally.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

TEST(WarningTallyTest, TellsEachKindOnceAndCountsTheRest) {
  WarningTally tally;
  const std::string oversized = "the game sent a subnegotiation that was too long; it was dropped";
  const std::string compress = "the client sent a compression start; it was dropped";
  EXPECT_TRUE(tally.Count(oversized));
  // With the first call above this makes 1 + 10869 = 10870, the total in the repeat line.
  for (int i = 0; i < 10869; ++i) EXPECT_FALSE(tally.Count(oversized));
  EXPECT_TRUE(tally.Count(compress));
  EXPECT_EQ(tally.Repeats(), std::vector<std::string>{oversized + " (10870 times in all)"});
  EXPECT_FALSE(tally.Count(compress));
  EXPECT_EQ(tally.Repeats(), (std::vector<std::string>{oversized + " (10870 times in all)",
                                                       compress + " (2 times in all)"}));
}

TEST(WarningTallyTest, AWarningThatCameOnceHasNoRepeatLine) {
  WarningTally tally;
  EXPECT_TRUE(tally.Count("once"));
  EXPECT_TRUE(tally.Repeats().empty());
}

}  // namespace
}  // namespace vesk
