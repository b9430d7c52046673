#include "app/line_counter.h"

#include <bit>
#include <cstring>

namespace vesk {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHighs = 0x8080808080808080;

std::uint64_t Load(const char* at) {
  std::uint64_t word = 0;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// A high bit in each byte of `word` that is CR or LF, and possibly in some
// byte after one (in the order of significance) that is not: exact up to and
// including the first CR or LF, which is all the scan asks of it.
std::uint64_t LineEndBytes(std::uint64_t word) {
  const std::uint64_t cr = word ^ (kOnes * static_cast<unsigned char>('\r'));
  const std::uint64_t lf = word ^ (kOnes * static_cast<unsigned char>('\n'));
  return ((cr - kOnes) & ~cr & kHighs) | ((lf - kOnes) & ~lf & kHighs);
}

// How many bytes of the word in memory come before the first one marked.
std::size_t BytesBeforeMark(std::uint64_t marks) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
  } else {
    return static_cast<std::size_t>(std::countl_zero(marks)) / 8;
  }
}

// The first CR or LF at or after `at`, or a byte before it, or the start of
// the last few bytes (fewer than 8) when none comes before them.
const char* SkipOrdinaryBytes(const char* at, const char* end) {
  for (; end - at >= 16; at += 16) {
    const std::uint64_t first = LineEndBytes(Load(at));
    const std::uint64_t second = LineEndBytes(Load(at + 8));
    if (first != 0) return at + BytesBeforeMark(first);
    if (second != 0) return at + 8 + BytesBeforeMark(second);
  }
  for (; end - at >= 8; at += 8) {
    const std::uint64_t marks = LineEndBytes(Load(at));
    if (marks != 0) return at + BytesBeforeMark(marks);
  }
  return at;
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
  for (;;) {
    // Most bytes are no line end: they are passed 16 at a time.
    at = SkipOrdinaryBytes(at, end);
    if (at == end) return;
    const char first = *at;
    if (first != '\r' && first != '\n') {
      ++at;
      continue;
    }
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
