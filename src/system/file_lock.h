// An exclusive lock on a lock file, which ends with the process that holds
// it, so that a process that dies holding it blocks nobody.
#pragma once

#include <filesystem>
#include <memory>

namespace vesk {

class FileLock {
 public:
  // Locks `lock_file` (created when missing) if no one holds it, without
  // waiting: nullptr when another holds it. Throws std::system_error when
  // the file cannot be opened or locked.
  static std::unique_ptr<FileLock> TryLock(const std::filesystem::path& lock_file);

  // Lets go of the lock and removes the lock file, so that none stays
  // behind (on Windows only when no waiter has it open).
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  struct Held;
  explicit FileLock(std::unique_ptr<Held> held);
  std::unique_ptr<Held> held_;
};

}  // namespace vesk
