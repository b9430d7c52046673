// The settings store in an INI file.
#include "store/ini_settings_store.h"

#include <algorithm>

#include "plugin/platform_error.h"
#include "store/locked_file.h"
#include "store/store_names.h"

namespace vesk {

namespace {

// Names every line that cannot be read, up to a screenful.
std::string ProblemsText(const std::filesystem::path& file,
                         const std::vector<IniProblem>& problems) {
  constexpr std::size_t kNamed = 10;
  const std::size_t named = std::min(problems.size(), kNamed);
  std::string text = "The settings file " + file.string() + " cannot be read at ";
  for (std::size_t i = 0; i < named; ++i) {
    if (i > 0) text += i + 1 == named && named == problems.size() ? " and " : ", ";
    text += "line " + std::to_string(problems[i].line) + " (" + problems[i].what + ")";
  }
  if (named < problems.size()) {
    text += " and " + std::to_string(problems.size() - named) + " more lines";
  }
  return text;
}

constexpr const char* kNotSaved =
    ": the rest of its settings are used, and no settings are saved to it, so that it is not "
    "overwritten. Mend or move the file to save settings again.";

// Settings written after a failed read would be the defaults, or settings
// older than the file: the file waits for a read that works.
constexpr const char* kNotSavedUntilRead =
    ", and nothing is saved to it until it has been read again.";

}  // namespace

IniSettingsStore::IniSettingsStore(std::filesystem::path file, WarningSink warn,
                                   std::string application)
    : file_(std::move(file)), warn_(std::move(warn)), application_(std::move(application)) {
  // A path that is no regular file is refused by every Read and Write.
  const std::lock_guard<std::mutex> lock(mutex_);
  try {
    Reload();
  } catch (const SettingsStoreError&) {
  }
}

IniSettingsStore::~IniSettingsStore() = default;

bool IniSettingsStore::writable() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return writable_ && !read_failed_;
}

FileVersion IniSettingsStore::Stamp() const { return VersionOf(file_); }

void IniSettingsStore::Report(const std::string& warning) {
  if (warning == reported_) return;
  reported_ = warning;
  if (warn_) warn_(warning);
}

void IniSettingsStore::Take(const FileContent& content) {
  switch (content.status) {
    case FileContent::Status::NotRegular:
      loaded_ = false;
      throw SettingsStoreError(NotRegularMessage(file_, content.reason));
    case FileContent::Status::Unreadable:
      // What was read before stays: a read that fails for a moment (no
      // descriptor left, say) must not turn the user's settings into the
      // defaults.
      read_failed_ = true;
      Report("The settings file " + file_.string() + " could not be read (" + content.reason +
             "): " +
             (loaded_ ? "the settings last read from it are used"
                      : "it has not been read yet, so the default settings are used") +
             kNotSavedUntilRead);
      return;
    case FileContent::Status::Missing:
    case FileContent::Status::Read:
      document_ = IniDocument::Parse(content.bytes);
      writable_ = document_.problems().empty();
      if (!writable_) Report(ProblemsText(file_, document_.problems()) + kNotSaved);
      break;
  }
  loaded_ = true;
}

void IniSettingsStore::Reload() {
  const FileVersion now = Stamp();
  // After a failed read the file is read again whatever its stamp says.
  if (loaded_ && !read_failed_ && now == stamp_) return;
  const FileContent content = ReadFileContent(file_);
  const bool was_failed = read_failed_;
  read_failed_ = false;
  Take(content);
  if (read_failed_) return;
  stamp_ = now;
  if (was_failed) {
    Report("The settings file " + file_.string() +
           " has been read again: its settings are used, and saved to it again.");
  }
}

std::string IniSettingsStore::SectionOf(const IniDocument& document,
                                        const std::string& name) const {
  // A file written before sections were named as written spells them in
  // the older escaped way ("[My_20Char]"); such a section is read, and
  // written, as its name's while no section of that very name exists.
  if (document.HasSection(name)) return name;
  const std::string older = EncodeStoreName(name);
  if (older != name && document.HasSection(older)) return older;
  return name;
}

std::string IniSettingsStore::Read(const std::string& application, const std::string& section,
                                   const std::string& key, const std::string& default_value) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (application != application_) return default_value;
  Reload();
  if (section.empty()) return default_value;
  return document_.Find(SectionOf(document_, section), key).value_or(default_value);
}

void IniSettingsStore::Write(const std::string& application, const std::string& section,
                             const std::string& key, const std::string& value) {
  if (application != application_) {
    throw SettingsStoreError("The settings file " + file_.string() + " holds the settings of " +
                             application_ + " only, not of " + application + ".");
  }
  const std::string what = "the setting " + key + " of profile " + section;
  if (section.empty()) {
    throw SettingsStoreError("A profile without a name has no settings: " + what +
                             " was not saved.");
  }
  for (const auto& problem : {UnstorableKey(key), UnstorableValue(value)}) {
    if (problem) {
      throw SettingsStoreError("The settings file cannot hold " + what + " (" + *problem +
                               "): it was not saved.");
    }
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  // The value comes from settings read before; after a failed read those
  // may be the defaults rather than the file's, so only a read that works
  // (a Read, not this write's own look at the file) lets writes go on.
  if (read_failed_) return;
  // A value the file holds as it is now is not written, and needs no lock
  // (so a file in a folder that cannot be written still takes it).
  // Another program's write after this read comes after this one.
  stamp_ = Stamp();
  Take(ReadFileContent(file_));
  if (read_failed_ || !writable_) return;
  if (document_.Find(SectionOf(document_, section), key) == value) return;

  const std::filesystem::path target = WriteTarget(file_);
  const WriteLock write_lock(target);
  // The file as it is now, under the lock: what other programs wrote since
  // it was last read is kept.
  const FileVersion now = Stamp();
  Take(ReadFileContent(file_));
  if (read_failed_) return;
  stamp_ = now;
  if (!writable_) return;
  IniDocument changed = document_;
  if (!changed.Set(SectionOf(changed, section), key, value)) return;
  try {
    ReplaceFile(target, changed.Bytes());
  } catch (const SettingsStoreError& error) {
    throw SettingsStoreError(std::string(error.what()) + ": " + what + " was not saved.");
  }
  document_ = std::move(changed);
  stamp_ = Stamp();
}

}  // namespace vesk
