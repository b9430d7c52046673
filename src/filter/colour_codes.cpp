#include "filter/colour_codes.h"

#include <cstring>

namespace vesk {

void StripColourCodes(std::string_view text, std::string& plain) {
  plain.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    const void* found = std::memchr(text.data() + i, kESC, text.size() - i);
    const std::size_t esc =
        found == nullptr ? text.size() : static_cast<const char*>(found) - text.data();
    plain.append(text, i, esc - i);
    i = esc;
    if (i == text.size()) break;
    if (i + 1 < text.size() && text[i + 1] == '[') {
      if (i + 3 < text.size() && text[i + 3] == 'm') {
        i += 4;
      } else if (i + 4 < text.size() && text[i + 4] == 'm') {
        i += 5;
      } else {
        plain.append(text, i, 2);
        i += 2;
      }
    } else {
      plain.push_back(kESC);
      ++i;
    }
  }
}

std::string_view StripColourCodesView(std::string_view text, std::string& scratch) {
  return StripColourCodesView(text, text.find(kESC) != std::string_view::npos, scratch);
}

std::string_view StripColourCodesView(std::string_view text, bool holds_escape,
                                      std::string& scratch) {
  if (!holds_escape) return text;
  StripColourCodes(text, scratch);
  return scratch;
}

std::string StripColourCodes(std::string_view text) {
  std::string plain;
  StripColourCodes(text, plain);
  return plain;
}

}  // namespace vesk
