// The identity of a file (its device and inode), which tells whether two
// names, links or descriptors lead to the same file.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace vesk {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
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

// A file the command reads, under the name it is known by in messages.
struct InputFile {
  std::string name;
  FileIdentity identity;
};

}  // namespace vesk
