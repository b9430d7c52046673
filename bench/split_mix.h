// A small seeded random number source whose sequence is the same on every
// platform and library version: splitmix64, with its own mapping to ranges
// (the standard distributions may differ between library versions).
#pragma once

#include <cstdint>

namespace vesk::bench {

class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    state_ += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  // A number in [0, bound); bound must be at least 1. The modulo bias is far
  // too small to matter for test data, and it keeps the mapping obvious.
  std::uint64_t Below(std::uint64_t bound) { return Next() % bound; }

  // A number in [low, high].
  std::uint64_t Between(std::uint64_t low, std::uint64_t high) {
    return low + Below(high - low + 1);
  }

  // True with a probability of `percent` in 100.
  bool Chance(std::uint64_t percent) { return Below(100) < percent; }

 private:
  std::uint64_t state_;
};

}  // namespace vesk::bench
