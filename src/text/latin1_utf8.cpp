/*
 * Converts between text of one-byte characters and UTF-8, in both directions. ReadUtf8 decodes a
 * single sequence and moves the caller's position only on success; Latin1FromUtf8 calls it until
 * the text is used up and gives up at the first sequence or code point it cannot take, so no
 * partial result gets out. Utf8FromLatin1 has no failure to report, since every byte value has a
 * code point.
 */
#include "text/latin1_utf8.h"

#include <cstdio>
#include <utility>

namespace vesk {
namespace {

// The longest name ReadUtf8 can lead to, U+10FFFF, takes 9 bytes with its terminator, so 16 are
// enough.
std::string CodePointName(char32_t code_point) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code_point));
  return name;
}

}  // namespace

std::optional<char32_t> ReadUtf8(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  std::size_t length = 0;
  char32_t code_point = 0;
  char32_t least = 0;  // below it the form is overlong
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code_point = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code_point = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code_point = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  // `at` lies inside the text, so the subtraction cannot wrap; past this check every text[at + k]
  // below is in bounds.
  if (text.size() - at < length) return std::nullopt;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits: C3 A9 starts with 3, and 3 << 6 | 0x29 is 0xE9.
    code_point = (code_point << 6) | (next & 0x3F);
  }
  // An overlong form would let one character hide behind several spellings.
  if (code_point < least || code_point > 0x10FFFF ||
      (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return std::nullopt;
  }
  at += length;
  return code_point;
}

std::optional<std::string> Latin1FromUtf8(std::string_view utf8, Latin1Problem* problem) {
  const auto fail = [problem](std::string message) -> std::optional<std::string> {
    if (problem != nullptr) problem->message = std::move(message);
    return std::nullopt;
  };
  std::string bytes;
  bytes.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const std::optional<char32_t> code_point = ReadUtf8(utf8, at);
    if (!code_point) return fail("invalid UTF-8");
    if (*code_point > 0xFF) {
      return fail("code point " + CodePointName(*code_point) +
                  " is above U+00FF and stands for no host character");
    }
    bytes.push_back(static_cast<char>(*code_point));
  }
  return bytes;
}

std::string Utf8FromLatin1(std::string_view bytes) {
  std::string utf8;
  // Room for one byte in four to take two; with more of them the string grows as it is filled.
  utf8.reserve(bytes.size() + bytes.size() / 4);
  for (const char character : bytes) {
    const auto code = static_cast<unsigned char>(character);
    if (code < 0x80) {
      utf8.push_back(character);
    } else {
      utf8.push_back(static_cast<char>(0xC0 | (code >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return utf8;
}

}  // namespace vesk
