// The settings store in an INI file.
#include "platform/qt_settings_store.h"

#include <sys/stat.h>

#include <QFile>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <QVariant>
#include <optional>

#include "platform/store_names.h"
#include "plugin/platform_error.h"

namespace vesk {

namespace {

QString ToQString(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A character above U+00FF (only a hand-edited file holds one) becomes "?".
std::string FromQString(const QString& text) { return text.toLatin1().toStdString(); }

QString KeyPath(const std::string& section, const std::string& key) {
  return QString::fromLatin1(EncodeStoreName(section) + "/" + EncodeStoreName(key));
}

std::string ValueText(const QVariant& value) {
  // An unquoted value with commas, as a hand-edited file may hold, reads as
  // a list; it is given back joined as it most likely stood.
  if (value.typeId() == QMetaType::QStringList) return FromQString(value.toStringList().join(", "));
  return FromQString(value.toString());
}

std::unique_ptr<QSettings> OpenSettings(const std::filesystem::path& file) {
  auto settings =
      std::make_unique<QSettings>(QString::fromStdString(file.string()), QSettings::IniFormat);
  // A file that cannot be replaced whole is not written at all.
  settings->setAtomicSyncRequired(true);
  return settings;
}

enum class FileState { Missing, Readable, Unreadable, Malformed };

// Whether QSettings finds the content broken. QSettings shares one parse of
// a file between all its objects in a process and reports a broken line only
// to the object that parsed it, so the content is parsed afresh, from a copy
// of its own.
bool Malformed(const QByteArray& content) {
  QTemporaryFile copy;
  if (!copy.open() || copy.write(content) != content.size() || !copy.flush()) return false;
  QSettings parsed(copy.fileName(), QSettings::IniFormat);
  const QStringList keys = parsed.allKeys();
  for (const QString& key : keys) parsed.value(key);
  return parsed.status() == QSettings::FormatError;
}

FileState StateOf(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return FileState::Missing;
  if (std::filesystem::is_directory(file, error)) return FileState::Unreadable;
  QFile reader(QString::fromStdString(file.string()));
  if (!reader.open(QIODevice::ReadOnly)) return FileState::Unreadable;
  const QByteArray content = reader.readAll();
  if (reader.error() != QFileDevice::NoError) return FileState::Unreadable;
  return Malformed(content) ? FileState::Malformed : FileState::Readable;
}

}  // namespace

QtSettingsStore::QtSettingsStore(std::filesystem::path file, WarningSink warn,
                                 std::string application)
    : file_(std::move(file)),
      warn_(std::move(warn)),
      application_(std::move(application)),
      settings_(OpenSettings(file_)) {
  CheckFile();
  stamp_ = Stamp();
}

QtSettingsStore::~QtSettingsStore() = default;

QtSettingsStore::FileStamp QtSettingsStore::Stamp() const {
  struct stat status {};
  if (stat(file_.c_str(), &status) != 0) return {};
  return {true, static_cast<std::uintmax_t>(status.st_size),
          static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
          status.st_ino};
}

void QtSettingsStore::CheckFile() {
  switch (StateOf(file_)) {
    case FileState::Missing:
    case FileState::Readable:
      break;
    case FileState::Unreadable:
      Refuse("cannot be read");
      break;
    case FileState::Malformed:
      Refuse("is malformed");
      break;
  }
}

void QtSettingsStore::Refuse(const std::string& what) {
  if (!writable_) return;
  writable_ = false;
  if (warn_) {
    warn_("The settings file " + file_.string() + " " + what +
          ": its settings are used as far as they can be read, and no settings are saved to it, "
          "so that it is not overwritten. Mend or move the file to save settings again.");
  }
}

void QtSettingsStore::Reload() {
  const FileStamp now = Stamp();
  if (now == stamp_) return;
  if (status_stale_) {
    settings_ = OpenSettings(file_);
    status_stale_ = false;
  }
  settings_->sync();
  CheckFile();
  stamp_ = now;
}

std::string QtSettingsStore::Read(const std::string& application, const std::string& section,
                                  const std::string& key, const std::string& default_value) {
  if (application != application_) return default_value;
  Reload();
  const QString path = KeyPath(section, key);
  if (!settings_->contains(path)) return default_value;
  return ValueText(settings_->value(path));
}

void QtSettingsStore::Write(const std::string& application, const std::string& section,
                            const std::string& key, const std::string& value) {
  if (application != application_) {
    throw SettingsStoreError("The settings file " + file_.string() + " holds the settings of " +
                             application_ + " only, not of " + application + ".");
  }
  Reload();
  if (!writable_) return;
  const QString path = KeyPath(section, key);
  std::optional<QVariant> before;
  if (settings_->contains(path)) before = settings_->value(path);
  // An unchanged value is left alone rather than the whole file rewritten.
  if (before && ValueText(*before) == value) return;

  if (status_stale_) {
    // QSettings keeps the first error it met; a fresh object tells whether
    // this write gets through.
    settings_ = OpenSettings(file_);
    status_stale_ = false;
  }
  settings_->setValue(path, ToQString(value));
  settings_->sync();
  if (settings_->status() == QSettings::NoError) {
    stamp_ = Stamp();
    return;
  }
  // Undo the value in memory, so that reads tell what the file holds.
  if (before) {
    settings_->setValue(path, *before);
  } else {
    settings_->remove(path);
  }
  status_stale_ = true;
  throw SettingsStoreError("The settings file " + file_.string() +
                           " cannot be written: the setting " + key + " of profile " + section +
                           " was not saved.");
}

}  // namespace vesk
