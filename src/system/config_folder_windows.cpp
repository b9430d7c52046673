/*
 * Finds the folder through the wide-character environment, so that names outside the code page
 * survive, trying each variable in turn.
 */
#include <cstdlib>
#include <optional>

#include "system/config_folder.h"

namespace vesk {

namespace {

std::optional<std::filesystem::path> FromEnvironment(const wchar_t* name) {
  const wchar_t* value = ::_wgetenv(name);
  // An empty variable counts as unset, so the next choice is tried.
  if (value == nullptr || *value == L'\0') return std::nullopt;
  return std::filesystem::path(value);
}

}  // namespace

std::filesystem::path UserConfigFolder() {
  if (auto roaming = FromEnvironment(L"APPDATA")) return *roaming;
  if (auto profile = FromEnvironment(L"USERPROFILE")) return *profile / "AppData" / "Roaming";
  return ".config";
}

}  // namespace vesk
