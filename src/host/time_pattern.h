// The host's time patterns: how its time function writes a local time. Tokens
// are matched case-insensitively, longest first: yyyy, yy, mmmm (January),
// mmm (Jan), mm, m, dd, d, hh, h (24-hour), nn, n, ss, s; mm and m are the
// minutes when the token before them was hh or h, else the month. c is
// m/d/yyyy h:nn:ss AM/PM with a 12-hour clock. Every other character is copied.
#pragma once

#include <string>
#include <string_view>

#include "host/host_clock.h"

namespace vesk {

std::string FormatTimePattern(std::string_view pattern, const LocalTime& time);

}  // namespace vesk
