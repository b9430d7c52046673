// Comparing the host's words, which it reads without regard to letter case.
#pragma once

#include <cctype>
#include <cstddef>
#include <string_view>

namespace vesk {

inline bool EqualNoCase(std::string_view left, std::string_view right) {
  if (left.size() != right.size()) return false;
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(left[i])) !=
        std::tolower(static_cast<unsigned char>(right[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace vesk
