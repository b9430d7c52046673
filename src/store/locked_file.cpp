// Reading and atomically replacing the settings file.
#include "store/locked_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "plugin/platform_error.h"

namespace vesk {

namespace {

std::string ErrorText(int error) { return std::strerror(error); }

std::string WhatItIs(mode_t mode) {
  if (S_ISDIR(mode)) return "is a directory";
  if (S_ISFIFO(mode)) return "is a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device";
  if (S_ISSOCK(mode)) return "is a socket";
  return "is not a regular file";
}

std::string CannotWrite(const std::filesystem::path& file, const std::string& why) {
  return "The settings file " + file.string() + " cannot be written (" + why + ")";
}

std::filesystem::path Beside(const std::filesystem::path& file, const std::string& suffix) {
  return file.parent_path() / ("." + file.filename().string() + suffix);
}

const std::string kTemporarySuffix = ".new-";
const std::string kLockSuffix = ".lock";

// The permissions a new file gets: what the umask lets through of rw-rw-rw-.
// The umask is read from /proc, as umask() can only be read by changing it.
mode_t NewFileMode() {
  std::ifstream status("/proc/self/status");
  std::string word;
  mode_t mask = 022;
  while (status >> word) {
    if (word == "Umask:") {
      status >> std::oct >> mask;
      break;
    }
  }
  return 0666 & ~mask;
}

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
  struct stat link {};
  if (::lstat(file.c_str(), &link) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return content;
    return {FileContent::Status::Unreadable, {}, ErrorText(errno)};
  }
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) {
    if (errno == ENOENT) return {FileContent::Status::NotRegular, {}, "is a link to nothing"};
    return {FileContent::Status::Unreadable, {}, ErrorText(errno)};
  }
  if (!S_ISREG(status.st_mode))
    return {FileContent::Status::NotRegular, {}, WhatItIs(status.st_mode)};
  // Without O_NONBLOCK a FIFO put in the file's place since the stat would
  // block the open; fstat then tells what was opened.
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return {FileContent::Status::Unreadable, {}, ErrorText(errno)};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return {FileContent::Status::NotRegular, {}, WhatItIs(status.st_mode)};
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

WriteLock::WriteLock(const std::filesystem::path& file) : lock_file_(Beside(file, kLockSuffix)) {
  std::error_code error;
  if (!file.parent_path().empty()) std::filesystem::create_directories(file.parent_path(), error);
  if (error) throw SettingsStoreError(CannotWrite(file, error.message()));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kLockWaitSeconds);
  for (;;) {
    descriptor_ = ::open(lock_file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor_ < 0) throw SettingsStoreError(CannotWrite(file, ErrorText(errno)));
    if (::flock(descriptor_, LOCK_EX | LOCK_NB) == 0) {
      // The holder before removed the lock file as it let go; a lock on
      // the file it removed locks nothing, so lock the one now there.
      struct stat held {};
      struct stat named {};
      if (::fstat(descriptor_, &held) == 0 && ::stat(lock_file_.c_str(), &named) == 0 &&
          held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
        break;
      }
    } else if (errno != EWOULDBLOCK && errno != EINTR) {
      const int failure = errno;
      ::close(descriptor_);
      throw SettingsStoreError(CannotWrite(file, "no lock: " + ErrorText(failure)));
    }
    ::close(descriptor_);
    descriptor_ = -1;
    if (std::chrono::steady_clock::now() > deadline) {
      throw SettingsStoreError(
          CannotWrite(file, "another program has held its lock " + lock_file_.string() + " for " +
                                std::to_string(kLockWaitSeconds) + " seconds"));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Under the lock no other writer is at work, so what temporary files
  // there are were left by writers that died.
  RemoveLeftovers(file);
}

WriteLock::~WriteLock() {
  // Removed before it is let go, so that no lock file stays behind; a
  // waiter that opened it checks that it locked the file still named so.
  ::unlink(lock_file_.c_str());
  ::close(descriptor_);
}

std::filesystem::path WriteTarget(const std::filesystem::path& file) {
  struct stat link {};
  if (::lstat(file.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return file;
  std::error_code error;
  std::filesystem::path target = std::filesystem::canonical(file, error);
  if (error) throw SettingsStoreError(NotRegularMessage(file, "is a link to nothing"));
  return target;
}

void ReplaceFile(const std::filesystem::path& file, std::string_view bytes) {
  std::string name = Beside(file, kTemporarySuffix + "XXXXXX").string();
  const int descriptor = ::mkostemp(name.data(), O_CLOEXEC);
  if (descriptor < 0) throw SettingsStoreError(CannotWrite(file, ErrorText(errno)));
  struct stat old {};
  const bool existed = ::stat(file.c_str(), &old) == 0;
  std::string failure;
  if (existed && ::geteuid() == 0 && ::fchown(descriptor, old.st_uid, old.st_gid) != 0) {
    failure = "cannot keep its owner: " + ErrorText(errno);
  } else if (::fchmod(descriptor, existed ? (old.st_mode & 07777) : NewFileMode()) != 0) {
    failure = "cannot keep its permissions: " + ErrorText(errno);
  } else if (!WriteAll(descriptor, bytes) || ::fsync(descriptor) != 0) {
    failure = ErrorText(errno);
  }
  if (::close(descriptor) != 0 && failure.empty()) failure = ErrorText(errno);
  if (failure.empty() && ::rename(name.c_str(), file.c_str()) != 0) failure = ErrorText(errno);
  if (!failure.empty()) {
    ::unlink(name.c_str());
    throw SettingsStoreError(CannotWrite(file, failure));
  }
  // The rename itself is made lasting with the folder.
  const std::filesystem::path folder =
      file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  if (const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      directory >= 0) {
    ::fsync(directory);
    ::close(directory);
  }
}

}  // namespace vesk
