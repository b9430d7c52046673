/*
 * Reduces the inline scan's result to a bare position or the text before it.
 */
#include "filter/line_end.h"

namespace vesk {

std::size_t FindLineEnd(std::string_view text) { return ScanLineEnd(text).end; }

bool PeekLine(std::string_view text, std::string_view& line) {
  const std::size_t end = FindLineEnd(text);
  if (end == 0) return false;
  // For "ab\r\ncd" `end` is 3, which leaves "ab".
  line = text.substr(0, end - 1);
  return true;
}

bool PeekLine(std::string_view text, std::string& line) {
  std::string_view view;
  if (!PeekLine(text, view)) return false;
  // Copied, so `line` may outlive `text`.
  line.assign(view);
  return true;
}

}  // namespace vesk
