#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>

#include "system/file_calls.h"

namespace vesk {

namespace {

int Done(int result, std::error_code& error) {
  if (result < 0) {
    error = std::error_code(errno, std::generic_category());
  } else {
    error.clear();
  }
  return result;
}

// The permissions a new file gets: what the umask lets through of rw-rw-rw-.
// The umask is read from /proc, as umask() can only be read by changing it,
// which other threads would see.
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

}  // namespace

int OpenToRead(const std::filesystem::path& file, std::error_code& error, bool without_waiting) {
  return Done(::open(file.c_str(), O_RDONLY | O_CLOEXEC | (without_waiting ? O_NONBLOCK : 0)),
              error);
}

int OpenToWrite(const std::filesystem::path& file, std::error_code& error) {
  return Done(::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY), error);
}

int CreateUniqueFile(std::filesystem::path& name, std::error_code& error) {
  std::string pattern = name.string();
  const int descriptor = Done(::mkostemp(pattern.data(), O_CLOEXEC), error);
  name = pattern;
  return descriptor;
}

int CreateScratchFile(std::error_code& error) {
  std::filesystem::path name = std::filesystem::temp_directory_path(error);
  if (error) return -1;
  name /= "vesk-scratch.XXXXXX";
  const int descriptor = CreateUniqueFile(name, error);
  // Unnamed from the start, so that no failure can leave it behind.
  if (descriptor >= 0) ::unlink(name.c_str());
  return descriptor;
}

bool KeepPermissionsOf(int descriptor, const std::filesystem::path& model, bool keep_owner,
                       std::error_code& error) {
  struct stat old {};
  const bool exists = ::stat(model.c_str(), &old) == 0;
  if (exists && keep_owner && ::geteuid() == 0 &&
      Done(::fchown(descriptor, old.st_uid, old.st_gid), error) < 0) {
    return false;
  }
  return Done(::fchmod(descriptor, exists ? (old.st_mode & 07777) : NewFileMode()), error) == 0;
}

long WriteSome(int descriptor, const char* bytes, std::size_t count) {
  return static_cast<long>(::write(descriptor, bytes, count));
}

bool SyncToDisk(int descriptor, std::error_code& error) {
  return Done(::fsync(descriptor), error) == 0;
}

bool ReplaceByRename(const std::filesystem::path& from, const std::filesystem::path& to,
                     std::error_code& error) {
  if (Done(::rename(from.c_str(), to.c_str()), error) < 0) return false;
  // The rename itself is made lasting with the folder.
  const std::filesystem::path folder =
      to.parent_path().empty() ? std::filesystem::path(".") : to.parent_path();
  if (const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      directory >= 0) {
    ::fsync(directory);
    ::close(directory);
  }
  return true;
}

}  // namespace vesk
