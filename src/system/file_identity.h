// The identity of a file (its device and its number there), which tells
// whether two names, links or descriptors lead to the same file, and the
// version of a file, which tells whether it has changed since.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace vesk {

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool regular = false;
  bool operator==(const FileIdentity& other) const {
    return device == other.device && inode == other.inode;
  }
};

// The file that `path` leads to (through symbolic links); nullopt when there
// is none.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);
// The file open on `descriptor`; nullopt when it is not open.
std::optional<FileIdentity> IdentityOf(int descriptor);

// A name that leads to the file open on `descriptor`; nullopt when the
// system cannot tell.
std::optional<std::filesystem::path> PathOf(int descriptor);

// What one version of a file on disk looks like: a write or a replacement
// changes it.
struct FileVersion {
  bool exists = false;
  std::uintmax_t size = 0;
  std::int64_t modified_ns = 0;
  FileIdentity identity;
  bool operator==(const FileVersion&) const = default;
};

// The version of the file `path` leads to; one that does not exist when there
// is none.
FileVersion VersionOf(const std::filesystem::path& path);

}  // namespace vesk
