/*
 * Counts equal warning texts in a list kept in order of first arrival, which Count searches and
 * extends and Repeats reads.
 */
#include "proxy/warning_tally.h"

#include <algorithm>

namespace vesk {

bool WarningTally::Count(const std::string& warning) {
  const auto kind = std::find_if(kinds_.begin(), kinds_.end(),
                                 [&](const Kind& seen) { return seen.warning == warning; });
  if (kind != kinds_.end()) {
    ++kind->count;
    return false;
  }
  // Starts at 1 for the one told now, so three equal warnings end as "(3 times in all)".
  kinds_.push_back({warning, 1});
  return true;
}

std::vector<std::string> WarningTally::Repeats() const {
  std::vector<std::string> lines;
  for (const Kind& kind : kinds_) {
    if (kind.count > 1) {
      lines.push_back(kind.warning + " (" + std::to_string(kind.count) + " times in all)");
    }
  }
  return lines;
}

}  // namespace vesk
