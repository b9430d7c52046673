// Reading and atomically replacing the settings file.
#include "store/locked_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>

#include "plugin/platform_error.h"
#include "system/file_calls.h"

namespace vesk {

namespace {

std::string ErrorText(int error) { return std::strerror(error); }

std::string WhatItIs(std::filesystem::file_type type) {
  using Type = std::filesystem::file_type;
  if (type == Type::directory) return "is a directory";
  if (type == Type::fifo) return "is a FIFO";
  if (type == Type::character || type == Type::block) return "is a device";
  if (type == Type::socket) return "is a socket";
  return "is not a regular file";
}

// What fstat tells of an open file, in the terms of the check before it.
std::filesystem::file_type TypeOf(const struct stat& status) {
  using Type = std::filesystem::file_type;
  if (S_ISREG(status.st_mode)) return Type::regular;
  if (S_ISDIR(status.st_mode)) return Type::directory;
  if (S_ISFIFO(status.st_mode)) return Type::fifo;
  if (S_ISCHR(status.st_mode)) return Type::character;
  return Type::unknown;
}

std::string CannotWrite(const std::filesystem::path& file, const std::string& why) {
  return "The settings file " + file.string() + " cannot be written (" + why + ")";
}

std::filesystem::path Beside(const std::filesystem::path& file, const std::string& suffix) {
  return file.parent_path() / ("." + file.filename().string() + suffix);
}

const std::string kTemporarySuffix = ".new-";
const std::string kLockSuffix = ".lock";

bool WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) errno = ENOSPC;  // no progress, no error: the disk is full
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

void RemoveLeftovers(const std::filesystem::path& file) {
  const std::string prefix = "." + file.filename().string() + kTemporarySuffix;
  std::error_code error;
  const std::filesystem::path folder =
      file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->path().filename().string().starts_with(prefix)) {
      std::error_code ignored;
      std::filesystem::remove(entry->path(), ignored);
    }
  }
}

}  // namespace

FileContent ReadFileContent(const std::filesystem::path& file) {
  FileContent content;
  std::error_code error;
  if (std::filesystem::symlink_status(file, error).type() ==
      std::filesystem::file_type::not_found) {
    return content;
  }
  if (error) return {FileContent::Status::Unreadable, {}, error.message()};
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  if (error) {
    if (error == std::errc::no_such_file_or_directory) {
      return {FileContent::Status::NotRegular, {}, "is a link to nothing"};
    }
    return {FileContent::Status::Unreadable, {}, error.message()};
  }
  if (!std::filesystem::is_regular_file(status)) {
    return {FileContent::Status::NotRegular, {}, WhatItIs(status.type())};
  }
  // Opened without waiting, as a FIFO put in the file's place since the
  // look above would block the open; fstat then tells what was opened.
  const int descriptor = OpenToRead(file, error, /*without_waiting=*/true);
  if (descriptor < 0) return {FileContent::Status::Unreadable, {}, error.message()};
  if (struct stat opened{}; ::fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(descriptor);
    return {FileContent::Status::NotRegular, {}, WhatItIs(TypeOf(opened))};
  }
  content.status = FileContent::Status::Read;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      content = {FileContent::Status::Unreadable, {}, ErrorText(errno)};
      break;
    }
    if (got == 0) break;
    content.bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(descriptor);
  return content;
}

std::string NotRegularMessage(const std::filesystem::path& file, const std::string& reason) {
  return "The settings file " + file.string() + " " + reason +
         ", not a regular file: it is neither read nor written. Name a regular file, or a "
         "file that does not exist yet.";
}

WriteLock::WriteLock(const std::filesystem::path& file) {
  std::error_code error;
  if (!file.parent_path().empty()) std::filesystem::create_directories(file.parent_path(), error);
  if (error) throw SettingsStoreError(CannotWrite(file, error.message()));
  const std::filesystem::path lock_file = Beside(file, kLockSuffix);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kLockWaitSeconds);
  for (;;) {
    try {
      lock_ = FileLock::TryLock(lock_file);
    } catch (const std::system_error& failure) {
      throw SettingsStoreError(CannotWrite(file, failure.what()));
    }
    if (lock_) break;
    if (std::chrono::steady_clock::now() > deadline) {
      throw SettingsStoreError(
          CannotWrite(file, "another program has held its lock " + lock_file.string() + " for " +
                                std::to_string(kLockWaitSeconds) + " seconds"));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Under the lock no other writer is at work, so what temporary files
  // there are were left by writers that died.
  RemoveLeftovers(file);
}

WriteLock::~WriteLock() = default;

std::filesystem::path WriteTarget(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, error))) return file;
  std::filesystem::path target = std::filesystem::canonical(file, error);
  if (error) throw SettingsStoreError(NotRegularMessage(file, "is a link to nothing"));
  return target;
}

void ReplaceFile(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::path name = Beside(file, kTemporarySuffix + "XXXXXX");
  std::error_code error;
  const int descriptor = CreateUniqueFile(name, error);
  if (descriptor < 0) throw SettingsStoreError(CannotWrite(file, error.message()));
  std::string failure;
  if (!KeepPermissionsOf(descriptor, file, /*keep_owner=*/true, error)) {
    failure = "cannot keep its permissions: " + error.message();
  } else if (!WriteAll(descriptor, bytes)) {
    failure = ErrorText(errno);
  } else if (!SyncToDisk(descriptor, error)) {
    failure = error.message();
  }
  if (::close(descriptor) != 0 && failure.empty()) failure = ErrorText(errno);
  if (failure.empty() && !ReplaceByRename(name, file, error)) failure = error.message();
  if (!failure.empty()) {
    std::filesystem::remove(name, error);
    throw SettingsStoreError(CannotWrite(file, failure));
  }
}

}  // namespace vesk
