/*
 * Converts between UTF-8 and one-byte characters in a single pass each way. Decoding is strict and
 * stops at the first bad sequence, giving no partial result; encoding accepts every byte and
 * cannot fail, and decoding its result gives the same bytes back.
 */
#include "app/latin1.h"

#include <cstdint>
#include <cstdio>

namespace vesk {
namespace {

std::string CodePointName(std::uint32_t code_point) {
  // Four lead bytes carry at most 21 bits, so the longest name, "U+1FFFFF", fits.
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code_point));
  return name;
}

}  // namespace

std::optional<std::string> DecodeLatin1(std::string_view utf8, Latin1Problem* problem) {
  auto fail = [problem](std::string message) -> std::optional<std::string> {
    if (problem != nullptr) problem->message = std::move(message);
    return std::nullopt;
  };
  std::string bytes;
  bytes.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      bytes.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    std::size_t length = 0;
    std::uint32_t code_point = 0;
    if ((lead & 0xE0) == 0xC0) {
      length = 2;
      code_point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      code_point = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      code_point = lead & 0x07;
    } else {
      // A continuation byte without a lead (0x80 to 0xBF) or a byte from 0xF8 up.
      return fail("invalid UTF-8");
    }
    // Must come before the loop below, which reads up to length - 1 bytes past the lead.
    if (i + length > utf8.size()) return fail("invalid UTF-8");
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) return fail("invalid UTF-8");
      // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes 0x03 << 6 | 0x29 =
      // 0xE9.
      code_point = (code_point << 6) | (next & 0x3F);
    }
    // Overlong forms would let one byte hide behind several spellings.
    if ((length == 2 && code_point < 0x80) || (length == 3 && code_point < 0x800) ||
        (length == 4 && code_point < 0x10000)) {
      return fail("invalid UTF-8");
    }
    // Surrogates and values past U+10FFFF are not singled out as invalid; they end here too.
    if (code_point > 0xFF) {
      return fail("code point " + CodePointName(code_point) +
                  " is above U+00FF and stands for no host character");
    }
    bytes.push_back(static_cast<char>(code_point));
    i += length;
  }
  return bytes;
}

std::string EncodeLatin1(std::string_view bytes) {
  std::string utf8;
  utf8.reserve(bytes.size() + bytes.size() / 4);
  for (const char character : bytes) {
    const auto code = static_cast<unsigned char>(character);
    if (code < 0x80) {
      utf8.push_back(character);
    } else {
      // Two bytes suffice for 0x80 to 0xFF: 0xE9 gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
      utf8.push_back(static_cast<char>(0xC0 | (code >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return utf8;
}

}  // namespace vesk
