// The random numbers of the tests' generated cases: a fixed linear
// congruential sequence, so that every run and platform sees the same cases.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vesk {

class TestRandom {
 public:
  explicit TestRandom(std::uint64_t seed) : state_(seed) {}

  // The next number of the sequence, below 2^31.
  std::size_t Next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::size_t>(state_ >> 33);
  }

 private:
  std::uint64_t state_;
};

}  // namespace vesk
