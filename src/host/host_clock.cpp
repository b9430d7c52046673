/*
 * Makes a LocalTime from strict clock text or from the machine's clock. ParseClockText checks
 * length and separators first, then reads the digits, then checks the ranges; the helpers rely on
 * that order.
 */
#include "host/host_clock.h"

#include <cstddef>
#include <ctime>

#include "system/local_time.h"

namespace vesk {
namespace {

// 2000 and 2024 are leap years, 1900 is not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeapYear(year)) return 29;
  return kDays[month - 1];
}

// The decimal number of `length` digits at `offset`, or -1.
int DigitsAt(std::string_view text, std::size_t offset, std::size_t length) {
  // There is no bounds check here: the caller has already compared the text's length with the
  // shape's.
  int value = 0;
  for (std::size_t i = offset; i < offset + length; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::optional<LocalTime> ParseClockText(std::string_view text) {
  // YYYY-MM-DDTHH:MM:SS
  constexpr std::string_view kShape = "0000-00-00T00:00:00";
  if (text.size() != kShape.size()) return std::nullopt;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    // A '0' in the shape marks a digit's place, which is left to DigitsAt; the other characters
    // must match exactly.
    if (kShape[i] != '0' && text[i] != kShape[i]) return std::nullopt;
  }
  LocalTime time;
  time.year = DigitsAt(text, 0, 4);
  time.month = DigitsAt(text, 5, 2);
  time.day = DigitsAt(text, 8, 2);
  time.hour = DigitsAt(text, 11, 2);
  time.minute = DigitsAt(text, 14, 2);
  time.second = DigitsAt(text, 17, 2);
  // The month is tested before the day because DaysInMonth indexes its table with it. A -1 from
  // DigitsAt fails these tests too, and 2023-02-29 fails as 29 is more than 28.
  if (time.year < 0 || time.month < 1 || time.month > 12 || time.day < 1 ||
      time.day > DaysInMonth(time.year, time.month) || time.hour < 0 || time.hour > 23 ||
      time.minute < 0 || time.minute > 59 || time.second < 0 || time.second > 59) {
    return std::nullopt;
  }
  return time;
}

LocalTime LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  const std::tm parts = LocalTimeOf(now);
  return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                   parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

}  // namespace vesk
