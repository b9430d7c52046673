// UTF-8 and Latin-1 lines of the settings file.
#include "store/file_text.h"

#include "text/latin1_utf8.h"

namespace vesk {

std::optional<std::string> TextOfFileLine(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  bool beyond_latin1 = false;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::optional<char32_t> code_point = ReadUtf8(bytes, at);
    if (!code_point) return std::string(bytes);
    if (*code_point > 0xFF) {
      beyond_latin1 = true;
    } else {
      text.push_back(static_cast<char>(*code_point));
    }
  }
  if (beyond_latin1) return std::nullopt;
  return text;
}

}  // namespace vesk
