// Reading and writing a profile's settings in the settings store: one
// section per profile, the section "Default" as every profile's fallback,
// one key per setting, switches stored as "1" and "0".
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "plugin/profile_settings.h"

namespace vesk {

class HostSession;
class SettingsStore;

inline constexpr std::string_view kDefaultSection = "Default";

enum class SettingKind { Switch, Text };

struct SettingKey {
  std::string_view name;
  SettingKind kind;
};

inline constexpr std::size_t kSettingKeyCount = 27;

// The keys in the order in which they are read and written.
const std::array<SettingKey, kSettingKeyCount>& SettingKeys();

// The key named `name`, or nullptr.
const SettingKey* FindSettingKey(std::string_view name);

// The value used when neither the profile's section nor "Default" holds
// `key`: the field's value in a fresh record.
std::string HardDefault(const SettingKey& key);

std::string BoolToSetting(bool value);
bool SettingToBool(std::string_view text);

// The field of `key` in its stored text form, and the field set from one.
std::string SettingText(const ProfileSettings& settings, const SettingKey& key);
void SetFromSettingText(ProfileSettings& settings, const SettingKey& key, const std::string& text);

// The value of `key` in the section of `profile`; else in "Default"; else
// `hard_default`.
std::string ReadSetting(SettingsStore& store, const std::string& profile, const std::string& key,
                        const std::string& hard_default);

// Fills every field of `settings` for the profile that the host names for
// `session`, or "Default" when it names none.
void LoadProfileSettings(SettingsStore& store, HostSession& session, ProfileSettings& settings);

// Reads the settings of the profile `profile` (without asking a host).
void LoadProfileSettings(SettingsStore& store, const std::string& profile,
                         ProfileSettings& settings);

// Writes every setting to the section of its ProfileName; nothing when the
// name is empty.
void SaveProfileSettings(SettingsStore& store, const ProfileSettings& settings);

}  // namespace vesk
