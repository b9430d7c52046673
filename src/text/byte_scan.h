// Looking at 16 characters of a text at a time, where the filter searches
// every byte the game sends: which of them equal a given character, or are
// at most one. With SSE2 a compare or two does it; built with
// VESK_SCALAR_BYTE_SCAN (or for a processor without SSE2) the same answers
// come from a plain loop, which a test build keeps honest.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__) && !defined(VESK_SCALAR_BYTE_SCAN)
#define VESK_BYTE_SCAN_SSE2 1
#include <emmintrin.h>
#endif

namespace vesk::byte_scan {

// The characters looked at in one go. A block may be read wherever 16
// characters of one storage lie, also in front of the text being searched
// (as the last block of a short rest is): the caller vouches that those
// characters belong to the same string, and masks off the bits of any it
// has looked at already, so nothing outside the string is read and nothing
// is seen twice.
inline constexpr std::size_t kBlock = 16;

// Bit i is set when the character at `at + i` equals `c` (i below 16).
inline unsigned Matches(const char* at, char c) {
#if defined(VESK_BYTE_SCAN_SSE2)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
#else
  unsigned mask = 0;
  for (std::size_t i = 0; i < kBlock; ++i) {
    if (at[i] == c) mask |= 1u << i;
  }
  return mask;
#endif
}

// Bit i is set when the character at `at + i`, read as unsigned, is at most
// `c`: one compare picks out all the control characters up to `c`.
inline unsigned AtMost(const char* at, char c) {
#if defined(VESK_BYTE_SCAN_SSE2)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  // What is at most `c` is what `c` takes to 0 in a subtraction that stops
  // at 0.
  return static_cast<unsigned>(_mm_movemask_epi8(
      _mm_cmpeq_epi8(_mm_subs_epu8(bytes, _mm_set1_epi8(c)), _mm_setzero_si128())));
#else
  unsigned mask = 0;
  for (std::size_t i = 0; i < kBlock; ++i) {
    if (static_cast<unsigned char>(at[i]) <= static_cast<unsigned char>(c)) mask |= 1u << i;
  }
  return mask;
#endif
}

// Copies the block at `from` to `to`; the two may not overlap.
inline void CopyBlock(char* to, const char* from) { std::memcpy(to, from, kBlock); }

// The index of the first set bit of a mask that is not 0.
inline unsigned FirstOf(unsigned mask) { return static_cast<unsigned>(std::countr_zero(mask)); }

}  // namespace vesk::byte_scan
