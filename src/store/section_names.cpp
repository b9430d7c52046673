// Section names as written in the settings file.
#include "store/section_names.h"

namespace vesk {

namespace {

constexpr char kEscape = '%';
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

int HexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  return -1;
}

bool EscapeAt(std::string_view text, std::size_t at) {
  return text[at] == kEscape && at + 2 < text.size() && HexValue(text[at + 1]) >= 0 &&
         HexValue(text[at + 2]) >= 0;
}

bool IsEdgeSpace(char c) { return c == ' ' || c == '\t'; }

bool MustEscape(std::string_view name, std::size_t at) {
  const auto byte = static_cast<unsigned char>(name[at]);
  if ((byte < 0x20 && byte != '\t') || byte == 0x7F) return true;
  if (byte == ']') return true;
  if (at == 0 && (byte == ';' || byte == '#')) return true;
  if ((at == 0 || at + 1 == name.size()) && IsEdgeSpace(static_cast<char>(byte))) return true;
  return byte == kEscape && EscapeAt(name, at);
}

}  // namespace

std::string SectionText(std::string_view name) {
  std::string text;
  text.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (MustEscape(name, i)) {
      const auto byte = static_cast<unsigned char>(name[i]);
      text += kEscape;
      text += kHexDigits[byte / 16];
      text += kHexDigits[byte % 16];
    } else {
      text += name[i];
    }
  }
  return text;
}

std::string NameOfSectionText(std::string_view text) {
  std::string name;
  name.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (EscapeAt(text, i)) {
      name += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      name += text[i];
    }
  }
  return name;
}

}  // namespace vesk
