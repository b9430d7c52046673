/*
 * Writes a time by walking the pattern once from left to right. At each position the first entry
 * of kTokens that fits is taken and AppendToken writes its field; where none fits, one character
 * is copied. The only thing remembered between steps is the previous token, which decides between
 * month and minutes.
 */
#include "host/time_pattern.h"

#include <array>
#include <cctype>
#include <string>

namespace vesk {
namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// The forms ending in 2 pad to two digits and those ending in 1 do not. None means that no token
// fits here or that none has been read yet.
enum class Token {
  Year4,
  Year2,
  MonthName,
  MonthAbbrev,
  Month2,
  Month1,
  Day2,
  Day1,
  Hour2,
  Hour1,
  Minute2,
  Minute1,
  Second2,
  Second1,
  General,
  None
};

struct TokenText {
  std::string_view text;
  Token token;
};

// Longest first, so that "mmmm" is not read as "mm" twice.
constexpr std::array<TokenText, 15> kTokens = {{
    {"yyyy", Token::Year4},
    {"yy", Token::Year2},
    {"mmmm", Token::MonthName},
    {"mmm", Token::MonthAbbrev},
    {"mm", Token::Month2},
    {"m", Token::Month1},
    {"dd", Token::Day2},
    {"d", Token::Day1},
    {"hh", Token::Hour2},
    {"h", Token::Hour1},
    {"nn", Token::Minute2},
    {"n", Token::Minute1},
    {"ss", Token::Second2},
    {"s", Token::Second1},
    {"c", Token::General},
}};

// Only the text is lowered, so the prefix has to be in lower case, as the entries of kTokens are.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

void AppendNumber(std::string& out, int value, bool two_digits) {
  // With two_digits, 7 becomes "07" and 12 stays "12"; without it, 7 stays "7".
  if (two_digits && value < 10) out += '0';
  out += std::to_string(value);
}

// m/d/yyyy h:nn:ss AM/PM
void AppendGeneral(std::string& out, const LocalTime& time) {
  AppendNumber(out, time.month, false);
  out += '/';
  AppendNumber(out, time.day, false);
  out += '/';
  AppendNumber(out, time.year, false);
  out += ' ';
  // Hours 0 and 12 both leave 0 and are shown as 12, so 0 gives "12 AM", 12 gives "12 PM" and 15
  // gives "3 PM".
  const int hour12 = time.hour % 12 == 0 ? 12 : time.hour % 12;
  AppendNumber(out, hour12, false);
  out += ':';
  AppendNumber(out, time.minute, true);
  out += ':';
  AppendNumber(out, time.second, true);
  out += time.hour < 12 ? " AM" : " PM";
}

void AppendToken(std::string& out, Token token, const LocalTime& time) {
  switch (token) {
    case Token::Year4:
      AppendNumber(out, time.year, false);
      break;
    case Token::Year2:
      // 2005 leaves 5, which is padded to "05".
      AppendNumber(out, time.year % 100, true);
      break;
    case Token::MonthName:
      // The month counts from 1 and the array from 0. The index is not checked, so the month must
      // be 1 to 12.
      out += kMonthNames[static_cast<std::size_t>(time.month - 1)];
      break;
    case Token::MonthAbbrev:
      out += kMonthNames[static_cast<std::size_t>(time.month - 1)].substr(0, 3);
      break;
    case Token::Month2:
      AppendNumber(out, time.month, true);
      break;
    case Token::Month1:
      AppendNumber(out, time.month, false);
      break;
    case Token::Day2:
      AppendNumber(out, time.day, true);
      break;
    case Token::Day1:
      AppendNumber(out, time.day, false);
      break;
    case Token::Hour2:
      AppendNumber(out, time.hour, true);
      break;
    case Token::Hour1:
      AppendNumber(out, time.hour, false);
      break;
    case Token::Minute2:
      AppendNumber(out, time.minute, true);
      break;
    case Token::Minute1:
      AppendNumber(out, time.minute, false);
      break;
    case Token::Second2:
      AppendNumber(out, time.second, true);
      break;
    case Token::Second1:
      AppendNumber(out, time.second, false);
      break;
    case Token::General:
      AppendGeneral(out, time);
      break;
    case Token::None:
      break;
  }
}

}  // namespace

std::string FormatTimePattern(std::string_view pattern, const LocalTime& time) {
  std::string out;
  Token previous = Token::None;
  std::size_t at = 0;
  while (at < pattern.size()) {
    const std::string_view rest = pattern.substr(at);
    Token token = Token::None;
    for (const TokenText& candidate : kTokens) {
      if (StartsWithNoCase(rest, candidate.text)) {
        token = candidate.token;
        at += candidate.text.size();
        break;
      }
    }
    // Copying leaves previous alone, so the colon in "hh:mm" does not part the minutes from their
    // hour. Letters of ordinary words can be tokens too: "day" on the 5th gives "5ay".
    if (token == Token::None) {
      out += pattern[at++];
      continue;
    }
    const bool after_hour = previous == Token::Hour2 || previous == Token::Hour1;
    // Since the changed token becomes previous, only the first m or mm after an hour is the
    // minutes: "hh:mm mm" at 9:05 in March gives "09:05 03".
    if (after_hour && token == Token::Month2) token = Token::Minute2;
    if (after_hour && token == Token::Month1) token = Token::Minute1;
    AppendToken(out, token, time);
    previous = token;
  }
  return out;
}

}  // namespace vesk
