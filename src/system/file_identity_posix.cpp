/*
 * Asks stat or fstat about a file and turns both answers into an identity through one private
 * overload, so that a path and a descriptor can be compared.
 */
#include <sys/stat.h>

#include <string>

#include "system/file_identity.h"

namespace vesk {
namespace {

FileIdentity IdentityOf(const struct stat& status) {
  return FileIdentity{status.st_dev, status.st_ino, S_ISREG(status.st_mode)};
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return IdentityOf(status);
}

std::optional<FileIdentity> IdentityOf(int descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return std::nullopt;
  return IdentityOf(status);
}

std::optional<std::filesystem::path> PathOf(int descriptor) {
  // The name is this process's own /proc link, of use only while the descriptor stays open.
  if (descriptor < 0) return std::nullopt;
  return std::filesystem::path("/proc/self/fd") / std::to_string(descriptor);
}

FileVersion VersionOf(const std::filesystem::path& path) {
  struct stat status {};
  // Two missing files compare as equal versions.
  if (::stat(path.c_str(), &status) != 0) return {};
  // Widened before multiplying, so that nanoseconds fit: 2 s and 5 ns give 2'000'000'005.
  return {true, static_cast<std::uintmax_t>(status.st_size),
          static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
          IdentityOf(status)};
}

}  // namespace vesk
