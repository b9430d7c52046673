// The host's local time: a calendar date and a time of day, as the host's
// clock gives it. The simulated clock is set by tests and scripts and does
// not advance by itself.
#pragma once

#include <optional>
#include <string_view>

namespace vesk {

struct LocalTime {
  int year = 2026;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to the month's length
  int hour = 0;   // 0 to 23
  int minute = 0;
  int second = 0;
  bool operator==(const LocalTime&) const = default;
};

// The clock before anything sets it: 2026-01-01T00:00:00.
inline constexpr LocalTime kDefaultClock{};

// Reads "YYYY-MM-DDTHH:MM:SS" (exactly that shape, a real date, hours 0-23,
// minutes and seconds 0-59). std::nullopt for any other text.
std::optional<LocalTime> ParseClockText(std::string_view text);

// The machine's local time now, for a host that runs on the real clock.
LocalTime LocalTimeNow();

}  // namespace vesk
