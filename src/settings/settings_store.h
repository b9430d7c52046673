// The per-user store of text values addressed by application, section and
// key, in which the plugin keeps each profile's settings.
#pragma once

#include <string>

namespace vesk {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  // The stored text of `key` in `section` of `application`, even when it is
  // empty; `default_value` when the key (or its section) does not exist.
  // Throws SettingsStoreError when the store cannot be read.
  virtual std::string Read(const std::string& application, const std::string& section,
                           const std::string& key, const std::string& default_value) = 0;

  // Stores `value` under `key`, creating the section and key as needed.
  // Throws SettingsStoreError when the store cannot be written.
  virtual void Write(const std::string& application, const std::string& section,
                     const std::string& key, const std::string& value) = 0;
};

}  // namespace vesk
