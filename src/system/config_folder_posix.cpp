#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "system/config_folder.h"

namespace vesk {

namespace {

std::optional<std::filesystem::path> FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::filesystem::path(value);
}

// HOME, else the one the user database gives, so that a program started
// without HOME does not put the file in whatever folder it runs in.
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
  if (auto xdg = FromEnvironment("XDG_CONFIG_HOME"); xdg && xdg->is_absolute()) return *xdg;
  if (auto home = HomeFolder()) return *home / ".config";
  return ".config";
}

}  // namespace vesk
