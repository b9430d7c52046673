// Where lines end in the game's text. A line end is an LF or a CR, except the
// CR of the telnet bare-return pair CR NUL, and except the last line end of a
// text when nothing follows it. Positions count from 1; 0 means none.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vesk {

inline constexpr char kCR = '\r';
inline constexpr char kLF = '\n';
inline constexpr char kNUL = '\0';
inline constexpr std::string_view kCRLF = "\r\n";

// The position of the first counted line-end character of `text`, or 0.
std::size_t FindLineEnd(std::string_view text);

// FindLineEnd's answer with what the scan saw on its way to that line end,
// so that the filter need not look at the line's characters again.
struct LineScan {
  std::size_t end = 0;           // as FindLineEnd
  bool has_escape = false;       // an ESC stands before `end`
  bool has_bare_return = false;  // a CR NUL stands before `end`
};
LineScan ScanLineEnd(std::string_view text);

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

// The 1-based position of the first `needle` in `text`, or 0.
inline std::size_t PositionOf(std::string_view text, std::string_view needle) {
  const std::size_t found = text.find(needle);
  return found == std::string_view::npos ? 0 : found + 1;
}

}  // namespace vesk
