#include "filter/prompt.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

#include "filter/line_end.h"

namespace vesk {
namespace {

constexpr std::string_view kPagerText = " Press <Return> to continue, q to quit *>";
static_assert(kPagerText.size() == 41);

constexpr std::string_view kStatusEnd = " > ";
constexpr std::string_view kNewPassphrase = "\xFF\xFB\x01 Enter a new passphrase: ";
constexpr std::string_view kRetypePassphrase = "Please retype passphrase: ";

constexpr std::array<std::string_view, 11> kStatusMarkers = {
    "* ", "o ", "S ", "R ", " HP:", " R:", " S:", " SP:", " DP:", " MV:", " > "};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the leading decimal number of `text`: an optional sign,
// digits with an optional point and fraction, an optional exponent.
std::size_t NumericPrefixLength(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      i = j;
    }
  }
  return i;
}

// Whether `span` is a number written the way the game writes it: reading it
// and writing it back with at most 15 significant digits gives it again.
bool IsCanonicalNumber(std::string_view span) {
  double value = 0.0;
  const std::size_t length = NumericPrefixLength(span);
  if (length > 0) {
    std::string_view number = span.substr(0, length);
    const bool negative = number.front() == '-';
    if (number.front() == '+' || negative) number.remove_prefix(1);
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size()) return false;
    if (negative) value = -value;
  }
  if (!std::isfinite(value)) return false;
  if (value == 0.0) value = 0.0;  // negative zero is written "0"
  std::array<char, 40> text{};
  const auto [end, error] =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, 15);
  if (error != std::errc()) return false;
  return std::string_view(text.data(), static_cast<std::size_t>(end - text.data())) == span;
}

}  // namespace

bool StartsWithStatusPrompt(std::string_view text) {
  for (const std::string_view marker : kStatusMarkers) {
    if (text.starts_with(marker)) return true;
  }
  if (!text.starts_with('I')) return false;
  const std::size_t space = PositionOf(text, " ");
  if (space < 2) return false;
  return IsCanonicalNumber(text.substr(1, space - 2));
}

std::size_t BareReturnMarkEnd(std::string_view text) {
  if (text.find("\r\0", 0, 2) == std::string_view::npos) return 0;
  std::size_t end = 0;
  for (const std::string_view mark :
       {std::string_view("\r\0 ", 3), std::string_view("\r\0-", 3), std::string_view("\r\0=", 3),
        std::string_view("\r\0+", 3), std::string_view("\r\0*", 3)}) {
    const std::size_t found = PositionOf(text, mark);
    if (found != 0) end = FirstFound(found + 2, end);
  }
  const std::size_t found = PositionOf(text, std::string_view("\r\0\r", 3));
  if (found != 0) end = FirstFound(found + 1, end);
  return end;
}

std::size_t PromptLength(std::string_view text) {
  if (StartsWithStatusPrompt(text)) {
    if (text.substr(1).starts_with(kPagerText)) return 1 + kPagerText.size();
    const std::size_t end = PositionOf(text, kStatusEnd);
    return end > 0 ? end + 2 : 0;
  }
  if (text.starts_with("> ") || text.starts_with("] ")) return 2;
  if (const std::size_t end = BareReturnMarkEnd(text); end > 0) return end;
  if (text == kNewPassphrase || text == kRetypePassphrase) return text.size();
  return 0;
}

}  // namespace vesk
