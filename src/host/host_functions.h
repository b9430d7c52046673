// The answers of the host's numbered functions that the plugin calls
// (kColourFunction, kFormatTimeFunction), shared by every host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/host_clock.h"
#include "plugin/plugin_constants.h"

namespace vesk {

// The colour number of high cyan, which the welcome text is shown in. Colour
// numbers are the ANSI colours 0 to 7, plus 8 for their high form.
inline constexpr std::int32_t kHighCyan = 14;

// The answer of CallFunction `id` with `params` at local time `now`: the time
// function's formatted time, the colour function's number for ["cyan",
// "high"] in decimal, and empty text for everything else.
std::string CallHostFunction(std::int32_t id, const std::vector<std::string>& params,
                             const LocalTime& now);

}  // namespace vesk
