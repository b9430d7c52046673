// UTF-8 and Latin-1 lines of the settings file.
#include "store/file_text.h"

#include <cstdint>

namespace vesk {

namespace {

enum class Utf8 { Valid, Invalid, BeyondLatin1 };

// Decodes `bytes` as strict UTF-8 into `text` (which is complete only when
// the result is Valid).
Utf8 DecodeUtf8(std::string_view bytes, std::string& text) {
  bool beyond = false;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      text += static_cast<char>(lead);
      ++i;
      continue;
    }
    std::size_t length = 0;
    std::uint32_t code = 0;
    std::uint32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
      length = 2, code = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, code = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, code = lead & 0x07, least = 0x10000;
    } else {
      return Utf8::Invalid;
    }
    if (i + length > bytes.size()) return Utf8::Invalid;
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return Utf8::Invalid;
      code = (code << 6) | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return Utf8::Invalid;
    }
    if (code > 0xFF) {
      beyond = true;
    } else {
      text += static_cast<char>(code);
    }
    i += length;
  }
  return beyond ? Utf8::BeyondLatin1 : Utf8::Valid;
}

}  // namespace

std::optional<std::string> TextOfFileLine(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  switch (DecodeUtf8(bytes, text)) {
    case Utf8::Valid:
      return text;
    case Utf8::Invalid:
      return std::string(bytes);
    case Utf8::BeyondLatin1:
      break;
  }
  return std::nullopt;
}

std::string FileBytesOf(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      bytes += c;
    } else {
      bytes += static_cast<char>(0xC0 | (byte >> 6));
      bytes += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return bytes;
}

}  // namespace vesk
