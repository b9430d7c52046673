// The location of the settings file.
#include "store/settings_file.h"

#include <cstdlib>
#include <string>

#include "plugin/plugin_constants.h"

namespace vesk {

namespace {

std::optional<std::filesystem::path> FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::filesystem::path(value);
}

}  // namespace

std::filesystem::path DefaultSettingsFile() {
  return UserConfigFolder() / std::string(kDisplayName) / std::string(kSettingsFileName);
}

std::filesystem::path ResolveSettingsFile(const std::optional<std::filesystem::path>& named) {
  if (named && !named->empty()) return *named;
  if (auto from_environment = FromEnvironment(std::string(kSettingsFileVariable).c_str())) {
    return *from_environment;
  }
  return DefaultSettingsFile();
}

}  // namespace vesk
