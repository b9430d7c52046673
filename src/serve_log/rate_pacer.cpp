#include "serve_log/rate_pacer.h"

#include <algorithm>
#include <cassert>

namespace vesk {
namespace {

constexpr std::uint64_t kNanosPerSecond = 1'000'000'000;

}  // namespace

static_assert(RatePacer::kMaxRate <= kNanosPerSecond);

RatePacer::RatePacer(std::uint64_t bytes_per_second, std::uint64_t burst_bytes)
    : rate_(bytes_per_second), burst_(burst_bytes) {
  assert(rate_ > 0 && rate_ <= kMaxRate && burst_ > 0 && burst_ <= kMaxRate);
}

std::uint64_t RatePacer::Allowance(std::int64_t now_ns) {
  if (!started_) {
    started_ = true;
    last_ns_ = now_ns;
  }
  // More than a second's growth is more than the burst allows anyway, and
  // bounding it keeps the budget below 2^64.
  const std::uint64_t elapsed = std::min<std::uint64_t>(
      static_cast<std::uint64_t>(std::max<std::int64_t>(now_ns - last_ns_, 0)), kNanosPerSecond);
  last_ns_ = std::max(last_ns_, now_ns);
  const std::uint64_t cap = burst_ * kNanosPerSecond;
  credit_ = std::min(cap, credit_ + rate_ * elapsed);
  return credit_ / kNanosPerSecond;
}

void RatePacer::Spend(std::uint64_t bytes) {
  const std::uint64_t cost = bytes * kNanosPerSecond;
  credit_ = cost > credit_ ? 0 : credit_ - cost;
}

}  // namespace vesk
