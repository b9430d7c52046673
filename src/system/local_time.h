// The local time of a moment, as the system's time zone gives it.
#pragma once

#include <ctime>

namespace vesk {

// The parts of `moment` in local time; thread-safe.
std::tm LocalTimeOf(std::time_t moment);

}  // namespace vesk
