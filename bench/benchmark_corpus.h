// The texts the benchmarks run on: generated game output of a fixed seed,
// made once per size and kept for the whole run, and its lines as the
// filter's stages see them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::bench {

inline constexpr std::uint64_t kCorpusSeed = 1;
inline constexpr std::size_t kRoadCorpusBytes = 64u << 20;

// Generated game output of `bytes` bytes.
const std::string& Corpus(std::size_t bytes);

// The lines of `text` without their line ends, cut where the filter cuts
// them. The views point into `text`.
std::vector<std::string_view> SplitLines(std::string_view text);

// The total length of `lines`.
std::size_t TotalLength(const std::vector<std::string_view>& lines);

}  // namespace vesk::bench
