/*
 * Converts with localtime_s, which takes the result first on Windows.
 */
#include "system/local_time.h"

namespace vesk {

std::tm LocalTimeOf(std::time_t moment) {
  std::tm parts{};
  localtime_s(&parts, &moment);
  return parts;
}

}  // namespace vesk
