// The per-user settings store kept in a plain INI file that a person can read
// and edit (the README describes it): one [section] per profile of one
// application (the plugin's display name), KEY=VALUE lines. Texts are bytes
// 0 to 255, written as UTF-8. Safe to use from several threads and by
// several processes on one file at once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "settings/settings_store.h"
#include "store/ini_document.h"
#include "store/locked_file.h"
#include "system/file_identity.h"

namespace vesk {

class IniSettingsStore final : public SettingsStore {
 public:
  using WarningSink = std::function<void(const std::string& warning)>;

  // Opens the store in `file` for `application`; the file and its folders
  // are created by the first write. The file is read now. When it holds
  // lines that cannot be read (now or later), `warn` is told once, with the
  // path and the line numbers; the store then keeps what it could read but
  // writes nothing to the file while it is so, so that nothing of the
  // user's is lost to it. When the file cannot be read at all (no
  // descriptor left, say), `warn` is told once, the settings last read from
  // it (the defaults when none were) go on being used, and nothing is
  // written to it until a Read has read it again; `warn` is told then too.
  IniSettingsStore(std::filesystem::path file, WarningSink warn, std::string application);
  ~IniSettingsStore() override;
  IniSettingsStore(const IniSettingsStore&) = delete;
  IniSettingsStore& operator=(const IniSettingsStore&) = delete;

  // Takes in what other programs wrote to the file since. A section or
  // application that the file does not hold has no keys. Throws
  // SettingsStoreError when the path is not a regular file.
  std::string Read(const std::string& application, const std::string& section,
                   const std::string& key, const std::string& default_value) override;

  // Writes the value to the file at once: under the file's lock, the file as
  // it is now is read, changed in the one line of the key (or a line added)
  // and replaced whole, so that the values other programs wrote are kept and
  // the file is never half written. Does nothing when the file holds a line
  // that cannot be read, or while it waits to be read again after a failed
  // read (see the constructor). Throws SettingsStoreError when the file cannot be
  // written (the value is then not kept either), when the path is not a
  // regular file, for another application, for an empty section, or for a
  // key or value the file cannot hold (see UnstorableKey/UnstorableValue).
  void Write(const std::string& application, const std::string& section, const std::string& key,
             const std::string& value) override;

  const std::filesystem::path& file() const { return file_; }
  // False while the file holds a line that cannot be read, or since a read
  // of it failed until a Read reads it again: writes are skipped.
  bool writable() const;

 private:
  FileVersion Stamp() const;
  void Reload();
  // Takes in the file's bytes as read now, or the failure to read them;
  // throws for a path that is not a regular file.
  void Take(const FileContent& content);
  void Report(const std::string& warning);
  // The section that holds `name`'s settings in the document.
  std::string SectionOf(const IniDocument& document, const std::string& name) const;

  std::filesystem::path file_;
  WarningSink warn_;
  std::string application_;
  mutable std::mutex mutex_;
  IniDocument document_;
  FileVersion stamp_;
  bool loaded_ = false;
  bool writable_ = true;      // the file as last read has no line that cannot be read
  bool read_failed_ = false;  // the last read failed, so the file waits for a Read
  std::string reported_;      // the last warning given, so that it is given once
};

}  // namespace vesk
