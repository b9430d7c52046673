/*
 * Converts with localtime_r, which fills the caller's struct, not a shared one.
 */
#include "system/local_time.h"

namespace vesk {

std::tm LocalTimeOf(std::time_t moment) {
  std::tm parts{};
  localtime_r(&moment, &parts);
  return parts;
}

}  // namespace vesk
