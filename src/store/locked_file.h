// The settings file on disk: read without ever waiting on it, and replaced
// whole, atomically, under an exclusive lock that ends with the process that
// holds it, so that several programs can write it and a crash loses nothing.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "system/file_lock.h"

namespace vesk {

struct FileContent {
  enum class Status { Missing, Read, Unreadable, NotRegular };
  Status status = Status::Missing;
  std::string bytes;   // when Read
  std::string reason;  // when Unreadable or NotRegular, e.g. "is a directory"
};

// Reads `file` whole. A path that exists but is not a regular file (a
// directory, a device, a FIFO, a link to nothing) is NotRegular and is not
// opened in a way that could wait.
FileContent ReadFileContent(const std::filesystem::path& file);

// The message that refuses a settings path that is not a regular file.
std::string NotRegularMessage(const std::filesystem::path& file, const std::string& reason);

// Holds the exclusive write lock of `file`: the lock file ".NAME.lock"
// beside the file, locked so that a lock of a process that died is gone with
// it (system/file_lock.h). Waits for another writer for at most `kLockWaitSeconds`.
// Also removes what killed writers left: their temporary files and lock
// file. Throws SettingsStoreError when the lock cannot be had.
class WriteLock {
 public:
  static constexpr int kLockWaitSeconds = 10;
  explicit WriteLock(const std::filesystem::path& file);
  ~WriteLock();
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;

 private:
  std::unique_ptr<FileLock> lock_;
};

// The file that a write of `file` replaces: `file` itself, or the file that
// a symbolic link names, so that the link stays. Throws SettingsStoreError
// for a link to nothing.
std::filesystem::path WriteTarget(const std::filesystem::path& file);

// Replaces `file` (a WriteTarget, its lock held) by `bytes`: a temporary
// file ".NAME.new-XXXXXX" in the same folder, written, flushed to the disk
// and renamed over it, with the old file's permissions and owner. Creates
// missing folders. Throws SettingsStoreError, the temporary file removed.
void ReplaceFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace vesk
