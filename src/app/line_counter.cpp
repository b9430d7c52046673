#include "app/line_counter.h"

#include <bit>
#include <cstddef>

#include "text/byte_scan.h"

namespace vesk {
namespace {

constexpr std::size_t kSpan = 4 * byte_scan::kBlock;

// Bit i is set when the character at `at + i` equals `c` (i below 64).
std::uint64_t SpanMatches(const char* at, char c) {
  std::uint64_t mask = 0;
  for (std::size_t block = 0; block < 4; ++block) {
    mask |= std::uint64_t{byte_scan::Matches(at + block * byte_scan::kBlock, c)}
            << (block * byte_scan::kBlock);
  }
  return mask;
}

}  // namespace

void LineCounter::Feed(std::string_view text) {
  const char* at = text.data();
  const char* const end = at + text.size();
  if (at == end) return;
  if (pending_ != 0) {
    // The line end that the last piece ended with meets its next byte.
    const char next = *at;
    const bool partner = (pending_ == '\r' && next == '\n') || (pending_ == '\n' && next == '\r');
    if (!(pending_ == '\r' && next == '\0')) ++count_;
    pending_ = 0;
    if (partner || next == '\0') ++at;
  }
  while (at != end) {
    if (end - at >= static_cast<std::ptrdiff_t>(kSpan)) {
      // Most spans hold only ordinary bytes and CR LF pairs wholly inside
      // them, as game text mostly does: they are counted whole, 64 bytes at
      // a time. Anything else (a lone CR or LF, a bare return, LF CR, a pair
      // cut by the span's end) goes by the rule below from its first CR or
      // LF on.
      const std::uint64_t returns = SpanMatches(at, '\r');
      const std::uint64_t feeds = SpanMatches(at, '\n');
      if (returns << 1 == feeds && (returns >> 63) == 0) {
        // A pair or two: cheaper bit by bit than std::popcount, which is a
        // library call on processors of the base instruction set.
        for (std::uint64_t pairs = returns; pairs != 0; pairs &= pairs - 1) ++count_;
        at += kSpan;
        continue;
      }
      at += std::countr_zero(returns | feeds);
    } else if (*at != '\r' && *at != '\n') {
      ++at;
      continue;
    }
    const char first = *at;
    if (at + 1 == end) {
      pending_ = first;  // its partner may come with the next piece
      return;
    }
    const char next = at[1];
    if (first == '\r' && next == '\0') {
      at += 2;  // a bare return, no line end
    } else if ((first == '\r' && next == '\n') || (first == '\n' && next == '\r')) {
      ++count_;
      at += 2;
    } else {
      ++count_;
      at += 1;
    }
  }
}

}  // namespace vesk
