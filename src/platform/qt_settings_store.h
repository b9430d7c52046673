// The per-user settings store kept in an INI file through QSettings. It holds
// the sections of one application (the plugin's display name); names are
// spelled as store_names.h says, texts (bytes 0 to 255) are kept as the
// Unicode characters U+0000 to U+00FF. Single-threaded. Stores on one file in
// one process share what QSettings holds of it; one store per file is meant.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "settings/settings_store.h"

class QSettings;

namespace vesk {

class QtSettingsStore final : public SettingsStore {
 public:
  using WarningSink = std::function<void(const std::string& warning)>;

  // Opens the store in `file` for `application`; the file and its folders
  // are created by the first write. The whole file is read now. When it
  // cannot be read or is malformed (now or later), `warn` is told once, with
  // the path; the store then keeps what it could read but never writes to
  // the file, so that the user's settings are not lost to it.
  QtSettingsStore(std::filesystem::path file, WarningSink warn, std::string application);
  ~QtSettingsStore() override;
  QtSettingsStore(const QtSettingsStore&) = delete;
  QtSettingsStore& operator=(const QtSettingsStore&) = delete;

  // Takes in what other programs wrote to the file since. A section or
  // application that the file does not hold has no keys.
  std::string Read(const std::string& application, const std::string& section,
                   const std::string& key, const std::string& default_value) override;

  // Writes the value to the file at once, through a temporary file that then
  // replaces it, so that the file is never half written; the values other
  // programs wrote meanwhile are kept. Does nothing when the file was found
  // unreadable or malformed. Throws SettingsStoreError when the file cannot
  // be written (the value is then not kept either), or for another
  // application.
  void Write(const std::string& application, const std::string& section, const std::string& key,
             const std::string& value) override;

  const std::filesystem::path& file() const { return file_; }
  // False once the file was found unreadable or malformed: writes are skipped.
  bool writable() const { return writable_; }

 private:
  // What identifies one version of the file on disk.
  struct FileStamp {
    bool exists = false;
    std::uintmax_t size = 0;
    std::int64_t modified_ns = 0;
    ino_t inode = 0;
    bool operator==(const FileStamp&) const = default;
  };

  FileStamp Stamp() const;
  void Reload();
  void CheckFile();
  void Refuse(const std::string& what);

  std::filesystem::path file_;
  WarningSink warn_;
  std::string application_;
  std::unique_ptr<QSettings> settings_;
  FileStamp stamp_;
  bool writable_ = true;
  bool status_stale_ = false;  // a failed write left its error on settings_
};

}  // namespace vesk
