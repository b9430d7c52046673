// A byte budget that grows at a fixed rate: how much a paced sender may send
// now. Pure; the caller brings the clock.
#pragma once

#include <cstdint>

namespace vesk {

class RatePacer {
 public:
  static constexpr std::uint64_t kMaxRate = 1'000'000'000;

  // 0 < `bytes_per_second` <= kMaxRate. At most `burst_bytes` (> 0) are ever allowed at
  // once, however long the sender was held up.
  RatePacer(std::uint64_t bytes_per_second, std::uint64_t burst_bytes);

  // What may be sent at `now_ns` (a steady clock, nanoseconds from any start;
  // the first call starts the budget at zero).
  std::uint64_t Allowance(std::int64_t now_ns);

  // Takes `bytes` (at most the last Allowance) from the budget.
  void Spend(std::uint64_t bytes);

 private:
  std::uint64_t rate_;
  std::uint64_t burst_;
  bool started_ = false;
  std::int64_t last_ns_ = 0;
  // The budget in byte-nanoseconds per second, so that no fraction is lost
  // between calls.
  std::uint64_t credit_ = 0;
};

}  // namespace vesk
