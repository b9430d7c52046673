#include "serve_log/rate_pacer.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

constexpr std::int64_t kMs = 1'000'000;

TEST(RatePacerTest, BudgetGrowsWithTimeAndIsSpent) {
  // Each step: the time, the allowance expected then, and what is spent.
  const struct {
    std::int64_t now_ns;
    std::uint64_t allowed;
    std::uint64_t spend;
  } steps[] = {
      {5 * kMs, 0, 0},                              // the first call starts the clock
      {6 * kMs, 1, 1},                              // 1000 B/s: one byte per millisecond
      {6 * kMs, 0, 0},                              // spent; no time has passed
      {6 * kMs + kMs / 2, 0, 0},                    // half a byte is kept, not lost
      {7 * kMs, 1, 0},                              // the other half
      {17 * kMs, 11, 5},                            // what was not spent stays
      {17 * kMs, 6, 6},          {16 * kMs, 0, 0},  // a clock going back gives nothing
      {1000 * kMs, 100, 100},                       // a long wait gives at most the burst
      {1001 * kMs, 1, 0},
  };
  RatePacer pacer(1000, 100);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.now_ns);
    EXPECT_EQ(pacer.Allowance(step.now_ns), step.allowed);
    pacer.Spend(step.spend);
  }
}

TEST(RatePacerTest, FastestRateOverLongPausesStaysExact) {
  RatePacer pacer(RatePacer::kMaxRate, RatePacer::kMaxRate);
  EXPECT_EQ(pacer.Allowance(0), 0u);
  EXPECT_EQ(pacer.Allowance(3'600'000 * kMs), RatePacer::kMaxRate);
  pacer.Spend(RatePacer::kMaxRate);
  EXPECT_EQ(pacer.Allowance(3'600'000 * kMs + 1), 1u);
}

}  // namespace
}  // namespace vesk
