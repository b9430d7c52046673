#include "settings/persistence.h"

#include <cassert>
#include <memory>

#include "plugin/channel.h"
#include "plugin/host_services.h"
#include "plugin/plugin_constants.h"
#include "settings/settings_store.h"

namespace vesk {
namespace {

// The order is part of the contract: the accessors below choose a field by index, not by name. A
// key that is added or moved needs the accessors, the check and kSettingKeyCount changed with it.
constexpr std::array<SettingKey, kSettingKeyCount> kKeys = {{
    {"BufferDumpingEnabled", SettingKind::Switch},
    {"ParsingOnAtConnect", SettingKind::Switch},
    {"SaveVeskToDisk", SettingKind::Switch},
    {"TimeStamp", SettingKind::Switch},
    {"TimeStampFormat", SettingKind::Text},
    {"LogToFilename", SettingKind::Text},
    {"LogToDirectory", SettingKind::Text},
    {"TellCapture", SettingKind::Switch},
    {"TellGag", SettingKind::Switch},
    {"WhisperCapture", SettingKind::Switch},
    {"WhisperGag", SettingKind::Switch},
    {"QuestionCapture", SettingKind::Switch},
    {"QuestionGag", SettingKind::Switch},
    {"SayCapture", SettingKind::Switch},
    {"SayGag", SettingKind::Switch},
    {"YellCapture", SettingKind::Switch},
    {"YellGag", SettingKind::Switch},
    {"NarrateCapture", SettingKind::Switch},
    {"NarrateGag", SettingKind::Switch},
    {"ChatCapture", SettingKind::Switch},
    {"ChatGag", SettingKind::Switch},
    {"ShoutCapture", SettingKind::Switch},
    {"ShoutGag", SettingKind::Switch},
    {"ImmCapture", SettingKind::Switch},
    {"ImmGag", SettingKind::Switch},
    {"SpecialsCapture", SettingKind::Switch},
    {"SpecialsGag", SettingKind::Switch},
}};

constexpr std::string_view kTimeStampSeparator = ": ";
constexpr std::size_t kFirstChannelKey = 7;

// The table spells every key as the file does; this ties it to what the
// field accessors below take from a key's place: four switches, three texts,
// then each channel's Capture and Gag switches in Channel order, named after
// ChannelName.
constexpr bool KeysMatchTheirFields() {
  // Indexes 0 to 3 must be switches and 4 to 6 texts, because SettingText and SetFromSettingText
  // choose the accessor by kind alone.
  for (std::size_t index = 0; index < kFirstChannelKey; ++index) {
    const SettingKind kind = index < 4 ? SettingKind::Switch : SettingKind::Text;
    if (kKeys[index].kind != kind) return false;
  }
  // With 27 keys and 7 before the channels, this holds for exactly 10 channels. It also keeps the
  // indexes in the loop below inside the table.
  if (kFirstChannelKey + 2 * kChannelCount != kKeys.size()) return false;
  for (std::size_t channel = 0; channel < kChannelCount; ++channel) {
    const std::string_view name = ChannelName(static_cast<Channel>(channel));
    const SettingKey& capture = kKeys[kFirstChannelKey + 2 * channel];
    const SettingKey& gag = kKeys[kFirstChannelKey + 2 * channel + 1];
    // starts_with comes first because substr throws when its start lies beyond the end of the
    // string, and a throw would make this no constant expression.
    if (!capture.name.starts_with(name) || capture.name.substr(name.size()) != "Capture" ||
        !gag.name.starts_with(name) || gag.name.substr(name.size()) != "Gag" ||
        capture.kind != SettingKind::Switch || gag.kind != SettingKind::Switch) {
      return false;
    }
  }
  return true;
}
static_assert(KeysMatchTheirFields());

// The field of a switch key, for a const or a mutable record. The channel
// keys come in Channel order, the Capture key before the Gag key.
template <typename Record>
auto* SwitchField(Record& settings, std::size_t key_index) {
  // Only for keys of kind Switch: an index from 4 to 6 would reach the default case and wrap
  // around in the unsigned subtraction.
  switch (key_index) {
    case 0:
      return &settings.BufferDumpingEnabled;
    case 1:
      return &settings.ParsingOnAtConnect;
    case 2:
      return &settings.SaveVeskToDisk;
    case 3:
      return &settings.TimeStamp;
    default: {
      // For WhisperGag, index 10, (10 - 7) / 2 gives channel 1 and the remainder 1 picks Gag.
      auto& pair = settings.Channels[(key_index - kFirstChannelKey) / 2];
      return (key_index - kFirstChannelKey) % 2 == 0 ? &pair.Capture : &pair.Gag;
    }
  }
}

// Only for keys of kind Text; any index other than 4 and 5 ends at LogToDirectory.
template <typename Record>
auto* TextField(Record& settings, std::size_t key_index) {
  switch (key_index) {
    case 4:
      return &settings.TimeStampFormat;
    case 5:
      return &settings.LogToFilename;
    default:
      return &settings.LogToDirectory;
  }
}

// Works from the key's address, so `key` must be an element of kKeys itself, as SettingKeys and
// FindSettingKey give it. A copy with the same name has no index, and the assert is absent from
// builds with NDEBUG.
std::size_t IndexOf(const SettingKey& key) {
  const std::size_t index = static_cast<std::size_t>(&key - kKeys.data());
  assert(index < kKeys.size());
  return index;
}

}  // namespace

const std::array<SettingKey, kSettingKeyCount>& SettingKeys() { return kKeys; }

const SettingKey* FindSettingKey(std::string_view name) {
  for (const SettingKey& key : kKeys) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

std::string HardDefault(const SettingKey& key) {
  // Built once, on the first call; a changed initial value in ProfileSettings thus changes the
  // default here as well.
  static const ProfileSettings kFresh;
  return SettingText(kFresh, key);
}

std::string BoolToSetting(bool value) { return value ? "1" : "0"; }

// Any other text, such as "true", "01" or an empty one, counts as off.
bool SettingToBool(std::string_view text) { return text == "1"; }

std::string SettingText(const ProfileSettings& settings, const SettingKey& key) {
  const std::size_t index = IndexOf(key);
  if (key.kind == SettingKind::Switch) return BoolToSetting(*SwitchField(settings, index));
  return *TextField(settings, index);
}

void SetFromSettingText(ProfileSettings& settings, const SettingKey& key, const std::string& text) {
  const std::size_t index = IndexOf(key);
  if (key.kind == SettingKind::Switch) {
    *SwitchField(settings, index) = SettingToBool(text);
  } else {
    *TextField(settings, index) = text;
  }
}

std::string ReadSetting(SettingsStore& store, const std::string& profile, const std::string& key,
                        const std::string& hard_default) {
  const std::string application(kDisplayName);
  // Default is read first because its result is what the second read falls back on.
  const std::string fallback =
      store.Read(application, std::string(kDefaultSection), key, hard_default);
  return store.Read(application, profile, key, fallback);
}

void LoadProfileSettings(SettingsStore& store, const std::string& profile,
                         ProfileSettings& settings) {
  for (const SettingKey& key : kKeys) {
    std::string value = ReadSetting(store, profile, std::string(key.name), HardDefault(key));
    // Takes one trailing separator off, so "HH:mm: " is kept as "HH:mm". The record holds the
    // format without it, and saving writes it back that way.
    if (key.name == "TimeStampFormat" && value.ends_with(kTimeStampSeparator)) {
      value.resize(value.size() - kTimeStampSeparator.size());
    }
    SetFromSettingText(settings, key, value);
  }
  // SaveProfileSettings takes its section from this name, so a later save goes to the profile
  // loaded here.
  settings.ProfileName = profile;
}

void LoadProfileSettings(SettingsStore& store, HostSession& session, ProfileSettings& settings) {
  std::string profile(kDefaultSection);
  if (const std::unique_ptr<HostSetting> variable =
          session.GetVariable(std::string(kProfileVariable), std::string(kHostClassName))) {
    profile = variable->Value();
  }
  LoadProfileSettings(store, profile, settings);
}

void SaveProfileSettings(SettingsStore& store, const ProfileSettings& settings) {
  if (settings.ProfileName.empty()) return;
  const std::string application(kDisplayName);
  // Values that came from Default or a fresh record are written too, so after a save the profile
  // has its own copy of each and no longer follows changes to Default.
  for (const SettingKey& key : kKeys) {
    store.Write(application, settings.ProfileName, std::string(key.name),
                SettingText(settings, key));
  }
}

}  // namespace vesk
