// The two integer helpers that keep the session table's bounds.
#pragma once

#include <cstdint>

namespace vesk {

// b when a > b, else a.
constexpr std::int32_t MinOf(std::int32_t a, std::int32_t b) { return a > b ? b : a; }

// a when a > b, else b.
constexpr std::int32_t MaxOf(std::int32_t a, std::int32_t b) { return a > b ? a : b; }

}  // namespace vesk
