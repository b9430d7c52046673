// The location of the settings file.
#include "store/settings_file.h"

#include <pwd.h>
#include <unistd.h>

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

// The user's home folder: HOME, else the one the user database gives, so that
// a program started without HOME does not put the file in whatever folder it
// runs in.
std::optional<std::filesystem::path> HomeFolder() {
  if (auto home = FromEnvironment("HOME")) return home;
  if (const passwd* entry = ::getpwuid(::getuid());
      entry != nullptr && entry->pw_dir != nullptr && *entry->pw_dir != '\0') {
    return std::filesystem::path(entry->pw_dir);
  }
  return std::nullopt;
}

}  // namespace

std::filesystem::path UserConfigFolder() {
  // A relative XDG_CONFIG_HOME is invalid and so ignored, as the XDG rules ask.
  if (auto xdg = FromEnvironment("XDG_CONFIG_HOME"); xdg && xdg->is_absolute()) return *xdg;
  if (auto home = HomeFolder()) return *home / ".config";
  return ".config";
}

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
