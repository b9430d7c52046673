/*
 * Picks the answer to a numbered function call by its id, with empty text when nothing matches.
 */
#include "host/host_functions.h"

#include "host/time_pattern.h"

namespace vesk {

std::string CallHostFunction(std::int32_t id, const std::vector<std::string>& params,
                             const LocalTime& now) {
  if (id == kFormatTimeFunction)
    return FormatTimePattern(params.empty() ? "" : params.front(), now);
  // The parameters must match in count, order and letter case; {"cyan"} alone gets empty text.
  if (id == kColourFunction && params == std::vector<std::string>{"cyan", "high"}) {
    return std::to_string(kHighCyan);
  }
  return "";
}

}  // namespace vesk
