#include "app/line_counter.h"

#include <bit>
#include <cstddef>

#include "filter/byte_scan.h"

namespace vesk {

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
  using byte_scan::kBlock;
  while (at != end) {
    if (end - at >= static_cast<std::ptrdiff_t>(kBlock)) {
      // Most blocks hold only ordinary bytes and CR LF pairs wholly inside
      // them, as game text does: they are counted whole, 16 bytes at a time.
      // Anything else (a lone CR or LF, a bare return, LF CR, a pair cut by
      // the block's end) goes by the rule below from its first CR or LF on.
      const unsigned returns = byte_scan::Matches(at, '\r');
      const unsigned feeds = byte_scan::Matches(at, '\n');
      if (returns << 1 == feeds) {
        count_ += static_cast<std::uint64_t>(std::popcount(returns));
        at += kBlock;
        continue;
      }
      at += byte_scan::FirstOf(returns | feeds);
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
