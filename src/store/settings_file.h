// Where the per-user settings store lives: one INI file,
// $XDG_CONFIG_HOME/Korvath Communication Parser/settings.ini (with
// ~/.config when XDG_CONFIG_HOME is unset; %APPDATA% on Windows), unless a
// file is named.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "system/config_folder.h"

namespace vesk {

// The environment variable that names the settings file in place of the
// default one.
inline constexpr std::string_view kSettingsFileVariable = "VESK_SETTINGS";
inline constexpr std::string_view kSettingsFileName = "settings.ini";

// The default settings file of this user.
std::filesystem::path DefaultSettingsFile();

// The file named on the command line, else the one that VESK_SETTINGS names
// (when set and not empty), else the default.
std::filesystem::path ResolveSettingsFile(const std::optional<std::filesystem::path>& named);

}  // namespace vesk
