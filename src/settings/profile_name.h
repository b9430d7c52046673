// The one rule for the names of profiles, checked the same way by every
// command that takes one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// Why `name` (in the store's characters) cannot name a profile; nullopt
// when it can.
std::optional<std::string> ProfileNameProblem(std::string_view name);

}  // namespace vesk
