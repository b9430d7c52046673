// Spelling of store names in the INI file.
#include "store/store_names.h"

#include <algorithm>
#include <cctype>

namespace vesk {

namespace {

constexpr char kEscape = '_';
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// Takes an unsigned char because isalnum is undefined for negative values. "_" is not let through,
// or an escape could not be told from plain text.
bool StandsForItself(unsigned char byte) {
  return std::isalnum(byte) != 0 || byte == '-' || byte == '.';
}

bool IsGeneral(std::string_view name) {
  constexpr std::string_view kGeneral = "general";
  // The sizes are compared first, as std::equal reads as many characters of kGeneral as the name
  // has.
  return name.size() == kGeneral.size() &&
         std::equal(name.begin(), name.end(), kGeneral.begin(), [](char got, char wanted) {
           return std::tolower(static_cast<unsigned char>(got)) == wanted;
         });
}

void AppendEscaped(std::string& out, unsigned char byte) {
  out += kEscape;
  // The high half comes first: "/" is 47, so 47 / 16 = 2 and 47 % 16 = 15 give "_2F".
  out += kHexDigits[byte / 16];
  out += kHexDigits[byte % 16];
}

// Gives -1 for lower-case digits too, as only upper-case ones are in the table.
int HexValue(char digit) {
  const auto found = kHexDigits.find(digit);
  return found == std::string_view::npos ? -1 : static_cast<int>(found);
}

}  // namespace

std::string EncodeStoreName(std::string_view name) {
  if (name.empty()) return std::string(1, kEscape);
  std::string out;
  out.reserve(name.size());
  const bool general = IsGeneral(name);
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    // One escaped letter is enough to break the match: "General" becomes "_47eneral".
    if (StandsForItself(byte) && !(general && i == 0)) {
      out += static_cast<char>(byte);
    } else {
      AppendEscaped(out, byte);
    }
  }
  return out;
}

// Undoes the escapes, then encodes the result again and compares. So "_41" is refused, as "A"
// needs no escape, and so is an empty `encoded`, as the empty name is "_".
std::optional<std::string> DecodeStoreName(std::string_view encoded) {
  // Must come before the loop, which would refuse a lone "_" as a cut-off escape.
  if (encoded == std::string_view(&kEscape, 1)) return std::string();
  std::string name;
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const auto byte = static_cast<unsigned char>(encoded[i]);
    if (byte == kEscape) {
      // Both digits must be there: in "a_2" the escape is at 1, and 1 + 2 reaches the size 3.
      if (i + 2 >= encoded.size()) return std::nullopt;
      const int high = HexValue(encoded[i + 1]);
      const int low = HexValue(encoded[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      name += static_cast<char>(high * 16 + low);
      i += 2;
    } else if (StandsForItself(byte)) {
      name += static_cast<char>(byte);
    } else {
      return std::nullopt;
    }
  }
  // Only the spelling that EncodeStoreName gives counts, so that no two
  // spellings stand for one name.
  if (EncodeStoreName(name) != encoded) return std::nullopt;
  return name;
}

}  // namespace vesk
