// The rule for profile names.
#include "settings/profile_name.h"

namespace vesk {

std::optional<std::string> ProfileNameProblem(std::string_view name) {
  // The plugin keeps no settings for a profile without a name, and the
  // settings file has no section for one.
  if (name.empty()) return "a profile name cannot be empty";
  return std::nullopt;
}

}  // namespace vesk
