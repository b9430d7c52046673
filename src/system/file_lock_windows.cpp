#include <windows.h>

#include <system_error>

#include "system/file_lock.h"

namespace vesk {

struct FileLock::Held {
  std::filesystem::path file;
  HANDLE handle = INVALID_HANDLE_VALUE;
};

FileLock::FileLock(std::unique_ptr<Held> held) : held_(std::move(held)) {}

std::unique_ptr<FileLock> FileLock::TryLock(const std::filesystem::path& lock_file) {
  const HANDLE handle = ::CreateFileW(lock_file.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD failure = ::GetLastError();
    if (failure == ERROR_SHARING_VIOLATION) return nullptr;
    throw std::system_error(static_cast<int>(failure), std::system_category());
  }
  OVERLAPPED whole{};
  if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                   MAXDWORD, &whole) == 0) {
    const DWORD failure = ::GetLastError();
    ::CloseHandle(handle);
    if (failure == ERROR_LOCK_VIOLATION || failure == ERROR_IO_PENDING) return nullptr;
    throw std::system_error(static_cast<int>(failure), std::system_category(), "no lock");
  }
  return std::unique_ptr<FileLock>(new FileLock(std::make_unique<Held>(Held{lock_file, handle})));
}

FileLock::~FileLock() {
  OVERLAPPED whole{};
  ::UnlockFileEx(held_->handle, 0, MAXDWORD, MAXDWORD, &whole);
  ::CloseHandle(held_->handle);
  // As no one opens it to allow its removal, it is removed only while no
  // one has it open: a waiter never holds a lock on a file that is gone.
  ::DeleteFileW(held_->file.c_str());
}

}  // namespace vesk
