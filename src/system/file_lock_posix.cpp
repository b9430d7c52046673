#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "system/file_lock.h"

namespace vesk {

struct FileLock::Held {
  std::filesystem::path file;
  int descriptor = -1;
};

FileLock::FileLock(std::unique_ptr<Held> held) : held_(std::move(held)) {}

std::unique_ptr<FileLock> FileLock::TryLock(const std::filesystem::path& lock_file) {
  const int descriptor = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (descriptor < 0) throw std::system_error(errno, std::generic_category());
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    const int failure = errno;
    ::close(descriptor);
    if (failure == EWOULDBLOCK || failure == EINTR) return nullptr;
    throw std::system_error(failure, std::generic_category(), "no lock");
  }
  // The holder before removed the lock file as it let go; a lock on the
  // file it removed locks nothing, so only the one now there counts.
  struct stat held {};
  struct stat named {};
  if (::fstat(descriptor, &held) != 0 || ::stat(lock_file.c_str(), &named) != 0 ||
      held.st_ino != named.st_ino || held.st_dev != named.st_dev) {
    ::close(descriptor);
    return nullptr;
  }
  return std::unique_ptr<FileLock>(
      new FileLock(std::make_unique<Held>(Held{lock_file, descriptor})));
}

FileLock::~FileLock() {
  // Removed before it is let go, so that no lock file stays behind; a
  // waiter that opened it checks that it locked the file still named so.
  ::unlink(held_->file.c_str());
  ::close(held_->descriptor);
}

}  // namespace vesk
