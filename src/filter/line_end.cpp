#include "filter/line_end.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vesk {
namespace {

constexpr char kESC = '\x1b';

// The index of the first LF or CR of `text` at or after `from`, or its size;
// `escape` is set when an ESC stands on the way. Every byte the game sends
// passes here, so it looks at 16 bytes at a time where the processor can.
std::size_t FindLineBreakByte(std::string_view text, std::size_t from, bool& escape) {
  const char* const data = text.data();
  const std::size_t size = text.size();
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8(kLF);
  const __m128i cr = _mm_set1_epi8(kCR);
  const __m128i esc = _mm_set1_epi8(kESC);
  for (; from + 16 <= size; from += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
    const unsigned breaks = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr))));
    const unsigned escapes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, esc)));
    if (breaks != 0) {
      const unsigned first = static_cast<unsigned>(__builtin_ctz(breaks));
      if ((escapes & ((1u << first) - 1)) != 0) escape = true;
      return from + first;
    }
    if (escapes != 0) escape = true;
  }
#endif
  for (; from < size; ++from) {
    const char c = data[from];
    if (c == kLF || c == kCR) return from;
    if (c == kESC) escape = true;
  }
  return size;
}

}  // namespace

LineScan ScanLineEnd(std::string_view text) {
  // The first LF or qualifying CR decides: when it is the text's final line
  // end, every later candidate lies at the very end as well and is not
  // counted either, so one forward scan is enough.
  LineScan scan;
  const std::size_t n = text.size();
  for (std::size_t i = FindLineBreakByte(text, 0, scan.has_escape); i < n;
       i = FindLineBreakByte(text, i + 2, scan.has_escape)) {
    if (text[i] == kCR && i + 1 < n && text[i + 1] == kNUL) {
      scan.has_bare_return = true;  // a bare return stays inside its line
      continue;
    }
    const char pair = text[i] == kLF ? kCR : kLF;
    const bool final_end = i + 1 == n || (i + 2 == n && text[i + 1] == pair);
    if (!final_end) scan.end = i + 1;
    return scan;
  }
  return scan;
}

std::size_t FindLineEnd(std::string_view text) { return ScanLineEnd(text).end; }

bool PeekLine(std::string_view text, std::string_view& line) {
  const std::size_t end = FindLineEnd(text);
  if (end == 0) return false;
  line = text.substr(0, end - 1);
  return true;
}

bool PeekLine(std::string_view text, std::string& line) {
  std::string_view view;
  if (!PeekLine(text, view)) return false;
  line.assign(view);
  return true;
}

}  // namespace vesk
