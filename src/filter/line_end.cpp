#include "filter/line_end.h"

namespace vesk {

std::size_t FindLineEnd(std::string_view text) {
  // The first LF or qualifying CR decides: when it is the text's final line
  // end, every later candidate lies at the very end as well and is not
  // counted either, so one forward scan is enough.
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == kLF) {
      const bool final_end = i + 1 == n || (i + 2 == n && text[i + 1] == kCR);
      return final_end ? 0 : i + 1;
    }
    if (c == kCR) {
      if (i + 1 < n && text[i + 1] == kNUL) {
        ++i;  // a bare return stays inside its line
        continue;
      }
      const bool final_end = i + 1 == n || (i + 2 == n && text[i + 1] == kLF);
      return final_end ? 0 : i + 1;
    }
  }
  return 0;
}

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
