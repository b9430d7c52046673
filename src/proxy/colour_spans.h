// A captured line's text as a browser draws it: runs of UTF-8 text, each in
// one style, made from the line's ANSI colour codes (SGR). Other escape
// sequences and control characters are dropped, so that none shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vesk {

struct SpanStyle {
  std::string foreground;  // a CSS colour "#rrggbb"; empty for the page's own
  std::string background;  // likewise
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const SpanStyle&) const = default;
};

struct ColourSpan {
  std::string text;  // UTF-8, never empty
  SpanStyle style;
  bool operator==(const ColourSpan&) const = default;
};

// The spans of `line` (bytes as the game sent them). Its colours start from
// the page's own, as every write to the capture window starts with a reset.
// Text that is valid UTF-8 is kept as it is; any other is read as Latin-1.
std::vector<ColourSpan> ColourSpansOf(std::string_view line);

// `bytes` as UTF-8: unchanged when valid UTF-8, else read as Latin-1.
std::string DisplayText(std::string_view bytes);

}  // namespace vesk
