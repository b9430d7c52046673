#include "filter/prompt.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <system_error>

#include "filter/line_end.h"
#include "text/byte_scan.h"

namespace vesk {
namespace {

constexpr std::string_view kPagerText = " Press <Return> to continue, q to quit *>";
static_assert(kPagerText.size() == 41);

constexpr std::string_view kNewPassphrase = "\xFF\xFB\x01 Enter a new passphrase: ";
constexpr std::string_view kRetypePassphrase = "Please retype passphrase: ";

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

// The quick answer for a span of digits with an optional minus, the usual
// case: written back, an integer of up to 15 digits is itself without
// leading zeros, and "-0" is written "0". nullopt for any other span.
std::optional<bool> IsCanonicalInteger(std::string_view span) {
  const std::string_view digits = span.front() == '-' ? span.substr(1) : span;
  if (digits.empty() || digits.size() > 15) return std::nullopt;
  for (const char c : digits) {
    if (!IsDigit(c)) return std::nullopt;
  }
  if (digits.front() == '0') return span == "0";
  return true;
}

// Whether `span` is a number written the way the game writes it: reading it
// and writing it back with at most 15 significant digits gives it again.
bool IsCanonicalNumber(std::string_view span) {
  // A number written back is all number: a span with more after its leading
  // number, or with none (which reads as 0, written "0"), never matches.
  if (span.empty() || NumericPrefixLength(span) != span.size()) return false;
  if (const std::optional<bool> canonical = IsCanonicalInteger(span)) return *canonical;
  std::string_view digits = span;
  const bool negative = digits.front() == '-';
  if (digits.front() == '+' || negative) digits.remove_prefix(1);
  double value = 0.0;
  const auto [read_end, read_error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (read_error != std::errc() || read_end != digits.data() + digits.size()) return false;
  if (negative) value = -value;
  if (!std::isfinite(value)) return false;
  if (value == 0.0) value = 0.0;  // negative zero is written "0"
  std::array<char, 40> text{};
  const auto [end, error] =
      std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, 15);
  if (error != std::errc()) return false;
  return std::string_view(text.data(), static_cast<std::size_t>(end - text.data())) == span;
}

// The 1-based position of " > " in `text`, or 0: the first ">" with a blank
// on each side, found by its ">", which a status prompt holds once, where
// its blanks are many. The places of a ">" are looked at 16 at a time.
std::size_t StatusEndPosition(std::string_view text) {
  using byte_scan::kBlock;
  const char* const begin = text.data();
  const std::size_t size = text.size();
  // The place of the first ">" of `found` (bit i for place at + i) between
  // two blanks, or 0.
  const auto first_between_blanks = [begin](std::size_t at, unsigned found) -> std::size_t {
    for (; found != 0; found &= found - 1) {
      const std::size_t place = at + byte_scan::FirstOf(found);
      if (begin[place - 1] == ' ' && begin[place + 1] == ' ') return place;
    }
    return 0;
  };
  // The ">" stands at 1 at the earliest and one before the end at the latest.
  std::size_t at = 1;
  for (; at + kBlock < size; at += kBlock) {
    const unsigned found = byte_scan::Matches(begin + at, '>');
    if (const std::size_t place = found != 0 ? first_between_blanks(at, found) : 0) return place;
  }
  if (size > kBlock + 1) {
    // The last places, in a block that ends one before the text's end, less
    // those seen.
    const std::size_t last = size - kBlock - 1;
    const unsigned seen = static_cast<unsigned>(at - last);
    const unsigned found = byte_scan::Matches(begin + last, '>') >> seen << seen;
    return first_between_blanks(last, found);
  }
  for (; at + 1 < size; ++at) {
    if (begin[at] == '>' && begin[at - 1] == ' ' && begin[at + 1] == ' ') return at;
  }
  return 0;
}

bool HoldsBareReturn(std::string_view text) {
  const char* at = text.data();
  const char* const end = at + text.size();
  while (at < end) {
    const void* cr = std::memchr(at, '\r', static_cast<std::size_t>(end - at));
    if (cr == nullptr) return false;
    at = static_cast<const char*>(cr) + 1;
    if (at < end && *at == '\0') return true;
  }
  return false;
}

// Whether the pager prompt follows the marker that `text` starts with. Most
// status prompts are long enough to hold it, and differ from it in the
// first character after the marker's blank: that one is looked at first.
bool StartsWithPager(std::string_view text) {
  return text.size() > kPagerText.size() && text[2] == kPagerText[1] &&
         text.substr(1, kPagerText.size()) == kPagerText;
}

// The rule of StartsWithStatusPrompt, inline so that PromptLengthSlow, which
// asks it of every line that may start a prompt, makes no call for it.
inline bool StartsWithStatusMarker(std::string_view text) {
  if (text.empty()) return false;
  switch (text.front()) {
    case '*':
    case 'o':
    case 'S':
    case 'R':
      return text.size() >= 2 && text[1] == ' ';
    case ' ': {
      // " HP:", " R:", " S:", " SP:", " DP:", " MV:" and " > ".
      const std::string_view after = text.substr(1);
      if (after.size() < 2) return false;
      switch (after[0]) {
        case 'R':
          return after[1] == ':';
        case 'S':
          return after[1] == ':' || after.starts_with("SP:");
        case 'H':
          return after.starts_with("HP:");
        case 'D':
          return after.starts_with("DP:");
        case 'M':
          return after.starts_with("MV:");
        case '>':
          return after[1] == ' ';
        default:
          return false;
      }
    }
    case 'I': {
      // A number written back starts with a digit or a minus: most words
      // after an I stop here.
      if (text.size() < 2 || !(IsDigit(text[1]) || text[1] == '-')) return false;
      // The usual case, the digits of a level and a space: a number written
      // back when it has no leading zero and no more digits than are
      // written back (the same answer as below, without reading it twice).
      std::size_t digits_end = 1;
      while (digits_end < text.size() && IsDigit(text[digits_end])) ++digits_end;
      const std::size_t digits = digits_end - 1;
      if (digits > 0 && digits <= 15 && digits_end < text.size() && text[digits_end] == ' ') {
        return text[1] != '0' || digits == 1;
      }
      // The span up to the first space must be all number, and a number
      // holds no space: so it is the leading number after the I, and the
      // space must follow it. Looking no further than that number keeps a
      // long text without a space from being searched to its end.
      const std::string_view after = text.substr(1);
      const std::size_t number = NumericPrefixLength(after);
      return number < after.size() && after[number] == ' ' &&
             IsCanonicalNumber(after.substr(0, number));
    }
    default:
      return false;
  }
}

}  // namespace

bool StartsWithStatusPrompt(std::string_view text) { return StartsWithStatusMarker(text); }

std::size_t BareReturnMarkEnd(std::string_view text) {
  // Of the six marks, the one that starts first also ends first: two marks
  // cannot start at the same CR, and the next CR NUL starts two characters
  // later at the earliest. So the first CR NUL followed by a mark character
  // decides, and the search stops there instead of looking for each mark
  // through the whole text.
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* at = begin;
  while (end - at >= 3) {
    const void* found = std::memchr(at, kCR, static_cast<std::size_t>(end - at - 2));
    if (found == nullptr) return 0;
    const char* const cr = static_cast<const char*>(found);
    const auto position = static_cast<std::size_t>(cr - begin) + 1;
    if (cr[1] == kNUL) {
      switch (cr[2]) {
        case ' ':
        case '-':
        case '=':
        case '+':
        case '*':
          return position + 2;
        case kCR:
          return position + 1;
        default:
          break;
      }
    }
    at = cr + 1;
  }
  return 0;
}

std::size_t PromptLength(std::string_view text) {
  return PromptLength(text, HoldsBareReturn(text));
}

std::size_t PromptLengthSlow(std::string_view text, bool holds_bare_return) {
  // The first two characters turn away most texts; a caller that promises no
  // bare return has looked at them already (and the rules below would give
  // the same answer). A passphrase prompt holds no CR, so it and a
  // bare-return mark exclude each other, and the mark, which needs a search,
  // can be looked for last.
  if (!holds_bare_return || (text.size() >= 2 && MayStartPrompt(text[0], text[1]))) {
    if (StartsWithStatusMarker(text)) {
      if (StartsWithPager(text)) return 1 + kPagerText.size();
      const std::size_t end = StatusEndPosition(text);
      return end > 0 ? end + 2 : 0;
    }
    if (text.starts_with("> ") || text.starts_with("] ")) return 2;
    if (text == kNewPassphrase || text == kRetypePassphrase) return text.size();
  }
  return holds_bare_return ? BareReturnMarkEnd(text) : 0;
}

}  // namespace vesk
