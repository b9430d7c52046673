/*
 * Keeps settings in nested maps and answers reads from them. Write passes the failure switch and
 * then uses Put, while Put and AddSection change the maps directly, so a script can lay down
 * content even while writes are set to fail.
 */
#include "host/doubles/memory_settings_store.h"

#include "plugin/platform_error.h"

namespace vesk {

std::string MemorySettingsStore::Read(const std::string& application, const std::string& section,
                                      const std::string& key, const std::string& default_value) {
  if (fail_reads_) {
    throw SettingsStoreError("cannot read " + section + "\\" + key + " from the settings store");
  }
  // Each level is looked up with find, as operator[] would create empty applications and sections
  // on a mere read, which content() would then show.
  const auto found_application = content_.find(application);
  if (found_application == content_.end()) return default_value;
  const auto found_section = found_application->second.find(section);
  if (found_section == found_application->second.end()) return default_value;
  const auto found_key = found_section->second.find(key);
  if (found_key == found_section->second.end()) return default_value;
  return found_key->second;
}

void MemorySettingsStore::Write(const std::string& application, const std::string& section,
                                const std::string& key, const std::string& value) {
  if (fail_writes_) {
    throw SettingsStoreError("cannot write " + section + "\\" + key + " to the settings store");
  }
  Put(application, section, key, value);
}

void MemorySettingsStore::Put(const std::string& application, const std::string& section,
                              const std::string& key, const std::string& value) {
  content_[application][section][key] = value;
}

void MemorySettingsStore::AddSection(const std::string& application, const std::string& section) {
  // operator[] inserts an empty section when there is none and leaves an existing one's keys
  // alone.
  content_[application][section];
}

const MemorySettingsStore::Application& MemorySettingsStore::SectionsOf(
    const std::string& application) const {
  static const Application kNone;
  const auto found = content_.find(application);
  return found == content_.end() ? kNone : found->second;
}

}  // namespace vesk
