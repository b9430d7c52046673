// The host's numbered commands and functions that the plugin calls, and the
// answers of the functions, shared by every host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/host_clock.h"

namespace vesk {

// CallCommand 101 with [file name] on a window: log the window to that file.
inline constexpr std::int32_t kLogCommand = 101;
// CallFunction 32 with [colour name, brightness]: a colour number for ShowText.
inline constexpr std::int32_t kColourFunction = 32;
// CallFunction 196 with [pattern]: the current time in the host's time pattern.
inline constexpr std::int32_t kTimeFunction = 196;

// The colour number of high cyan, which the welcome text is shown in. Colour
// numbers are the ANSI colours 0 to 7, plus 8 for their high form.
inline constexpr std::int32_t kHighCyan = 14;

// The answer of CallFunction `id` with `params` at local time `now`: the time
// function's formatted time, the colour function's number for ["cyan",
// "high"] in decimal, and empty text for everything else.
std::string CallHostFunction(std::int32_t id, const std::vector<std::string>& params,
                             const LocalTime& now);

}  // namespace vesk
