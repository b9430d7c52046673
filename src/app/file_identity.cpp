/*
 * Reduces the system's status of a file, asked for by path or by open descriptor, to the few
 * fields that identify it.
 */
#include "app/file_identity.h"

#include <sys/stat.h>

namespace vesk {
namespace {

FileIdentity IdentityOf(const struct stat& status) {
  return FileIdentity{status.st_dev, status.st_ino, S_ISREG(status.st_mode)};
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
  struct stat status {};
  // Any failure gives nullopt, a folder that may not be searched as well as a missing file.
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return IdentityOf(status);
}

std::optional<FileIdentity> IdentityOf(int descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return std::nullopt;
  return IdentityOf(status);
}

}  // namespace vesk
