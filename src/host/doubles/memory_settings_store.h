// A settings store held in memory: application, section, key, text. It stands
// in for the per-user store in tests and script runs, and can be told to fail.
#pragma once

#include <map>
#include <string>

#include "settings/settings_store.h"

namespace vesk {

class MemorySettingsStore final : public SettingsStore {
 public:
  using Section = std::map<std::string, std::string>;  // key -> value
  using Application = std::map<std::string, Section>;  // section -> keys
  using Content = std::map<std::string, Application>;  // application -> sections

  // A key that is present gives its value even when that is empty. Throws
  // SettingsStoreError while reads are set to fail.
  std::string Read(const std::string& application, const std::string& section,
                   const std::string& key, const std::string& default_value) override;
  // Throws SettingsStoreError while writes are set to fail.
  void Write(const std::string& application, const std::string& section, const std::string& key,
             const std::string& value) override;

  // Sets a value without the failure checks (a script's initial content).
  void Put(const std::string& application, const std::string& section, const std::string& key,
           const std::string& value);
  // Creates a section, which then exists even while it holds no key.
  void AddSection(const std::string& application, const std::string& section);

  void FailReads(bool fail) { fail_reads_ = fail; }
  void FailWrites(bool fail) { fail_writes_ = fail; }

  const Content& content() const { return content_; }
  // The sections of one application; empty when it has none.
  const Application& SectionsOf(const std::string& application) const;

 private:
  Content content_;
  bool fail_reads_ = false;
  bool fail_writes_ = false;
};

}  // namespace vesk
