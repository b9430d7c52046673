// Where lines end in the game's text. A line end is an LF or a CR, except the
// CR of the telnet bare-return pair CR NUL, and except the last line end of a
// text when nothing follows it. Positions count from 1; 0 means none.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/byte_scan.h"

namespace vesk {

inline constexpr char kCR = '\r';
inline constexpr char kLF = '\n';
inline constexpr char kNUL = '\0';
inline constexpr std::string_view kCRLF = "\r\n";

// A complete line and the line end after it, as the filter takes them from
// the front of a text.
struct CutLine {
  std::string_view line;     // without its line end
  std::size_t taken = 0;     // the characters of the line and its line end
  bool crlf_follows = true;  // whether its line end is CR LF
};

// The position of the first counted line-end character of `text`, or 0.
std::size_t FindLineEnd(std::string_view text);

// FindLineEnd's answer with what the scan saw on its way to that line end,
// so that the filter need not look at the line's characters again.
struct LineScan {
  std::size_t end = 0;           // as FindLineEnd
  bool has_escape = false;       // an ESC stands before `end`
  bool has_bare_return = false;  // a CR NUL stands before `end`
  bool ends_in_crlf = false;     // the line end at `end` is a CR LF with more after it
};
inline LineScan ScanLineEnd(std::string_view text, std::size_t readable_before = 0);

// The same for a text that starts with `scanned` characters of which an
// earlier ScanLineEnd found no line end and saw `seen`: only their last two
// are looked at again, since what follows them decides about those.
// `readable_before` characters in front of `text` may be read along (they
// belong to the same storage), which spares a short text a slow scan.
inline LineScan ResumeLineScan(std::string_view text, std::size_t scanned, LineScan seen,
                               std::size_t readable_before = 0);

// When `text` holds a counted line end, sets `line` to the text before it and
// returns true; otherwise returns false and leaves `line` unchanged.
bool PeekLine(std::string_view text, std::string_view& line);
bool PeekLine(std::string_view text, std::string& line);

// Of two positions where 0 means not found: the other one when exactly one is
// 0, otherwise the smaller.
constexpr std::size_t FirstFound(std::size_t a, std::size_t b) {
  if (a == 0) return b;
  if (b == 0) return a;
  return a < b ? a : b;
}

namespace line_end_detail {

// The index of the first LF or CR of `text` at or after `from`, or its size;
// `escape` is set when an ESC stands on the way. Every byte the game sends
// passes here, so it looks at 32 bytes at a time, a line's worth for most,
// and at the last few in a block of 16, together with some in front of
// them when `readable_before` characters in front of `text` may be read.
inline std::size_t FindLineBreakByte(std::string_view text, std::size_t from, bool& escape,
                                     std::size_t readable_before) {
  using byte_scan::kBlock;
  constexpr char kEscape = '\x1b';
  constexpr unsigned kNone = 2 * kBlock;
  const char* const data = text.data();
  const std::size_t size = text.size();
  // One compare marks the control characters up to ESC, which game text
  // holds few of besides its line ends and colour codes.
  const auto marks = [](const char* block) { return byte_scan::AtMost(block, kEscape); };
  // The index of the first break among the characters marked in `found`
  // (bit i for the character at `at + i`), each told apart by reading it;
  // kNone when there is none.
  const auto first_break = [&escape](const char* at, unsigned found) -> unsigned {
    for (; found != 0; found &= found - 1) {
      const unsigned i = byte_scan::FirstOf(found);
      if (at[i] == kLF || at[i] == kCR) return i;
      if (at[i] == kEscape) escape = true;
    }
    return kNone;
  };
  for (; from + 2 * kBlock <= size; from += 2 * kBlock) {
    const char* const at = data + from;
    const unsigned first = first_break(at, marks(at) | marks(at + kBlock) << kBlock);
    if (first != kNone) return from + first;
  }
  if (from + kBlock <= size) {
    const unsigned first = first_break(data + from, marks(data + from));
    if (first != kNone) return from + first;
    from += kBlock;
  }
  if (from < size && size + readable_before >= kBlock) {
    // Fewer than 16 characters are left: look at the 16 that end the text,
    // leaving out those before `from`, which were looked at already or lie
    // in front of the text.
    const char* const block = data + size - kBlock;
    const unsigned skip = static_cast<unsigned>(from + kBlock - size);
    const unsigned first = first_break(block, marks(block) >> skip << skip);
    return first != kNone ? size - kBlock + first : size;
  }
  for (; from < size; ++from) {
    const char c = data[from];
    if (c == kLF || c == kCR) return from;
    if (c == kEscape) escape = true;
  }
  return size;
}

}  // namespace line_end_detail

// Inline, as the filter calls it once for every line.
inline LineScan ResumeLineScan(std::string_view text, std::size_t scanned, LineScan seen,
                               std::size_t readable_before) {
  using line_end_detail::FindLineBreakByte;
  // The first LF or qualifying CR decides: when it is the text's final line
  // end, every later candidate lies at the very end as well and is not
  // counted either, so one forward scan is enough. Before the last two
  // characters of a shorter text, every candidate was a bare return, which
  // it stays whatever follows.
  LineScan scan{0, seen.has_escape, seen.has_bare_return};
  const std::size_t n = text.size();
  const std::size_t from = scanned >= 2 ? scanned - 2 : 0;
  for (std::size_t i = FindLineBreakByte(text, from, scan.has_escape, readable_before); i < n;
       i = FindLineBreakByte(text, i + 2, scan.has_escape, readable_before)) {
    if (i + 2 < n && text[i] == kCR && text[i + 1] == kLF) {  // the commonest case
      scan.end = i + 1;
      scan.ends_in_crlf = true;
      return scan;
    }
    if (text[i] == kCR && i + 1 < n && text[i + 1] == kNUL) {
      scan.has_bare_return = true;  // a bare return stays inside its line
      continue;
    }
    if (i + 2 < n) {  // far from the end: counted, and no CR LF
      scan.end = i + 1;
      return scan;
    }
    const char pair = text[i] == kLF ? kCR : kLF;
    const bool final_end = i + 1 == n || (i + 2 == n && text[i + 1] == pair);
    if (!final_end) scan.end = i + 1;
    return scan;
  }
  return scan;
}

inline LineScan ScanLineEnd(std::string_view text, std::size_t readable_before) {
  return ResumeLineScan(text, 0, {}, readable_before);
}

}  // namespace vesk
