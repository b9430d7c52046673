// The options about settings that several vesk commands take, checked the
// same way by each: "--set KEY=VALUE", "--profile NAME", "--settings FILE".
// Their words are UTF-8; what they name is in the host's characters.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "settings/persistence.h"

namespace vesk {

// A setting and the value given to it.
struct SettingAssignment {
  const SettingKey* key;
  std::string value;  // in the host's characters, one byte each
};

// Checks the value of "--set": KEY is one of SettingKeys(), a switch takes
// "0" or "1", a text any value of characters up to U+00FF. Throws
// UsageError "--set ASSIGNMENT: WHAT IS WRONG".
SettingAssignment CheckSettingAssignment(std::string_view assignment);

// The profile that "--profile NAME" names, in the host's characters. Throws
// UsageError "--profile: WHAT IS WRONG" for a name that cannot be one
// (ProfileNameProblem()) or has no host form.
std::string CheckProfileName(std::string_view name);

// The file of "--settings FILE". Throws UsageError for the empty name,
// which names no file (and must not fall back to the user's own store).
std::filesystem::path CheckSettingsFile(std::string_view name);

}  // namespace vesk
