/*
 * Reads a file in binary blocks into one string, turning each failure it detects into an
 * InputError.
 */
#include "app/file_io.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "app/input_error.h"

namespace vesk {

std::string ReadWholeFile(const std::filesystem::path& path) {
  std::error_code code;
  // Linux opens a directory for reading without complaint, so it is refused by name here.
  if (std::filesystem::is_directory(path, code)) {
    throw InputError(path.string() + ": is a directory");
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) throw InputError(path.string() + ": cannot open: " + std::strerror(errno));
  std::string content;
  char block[1 << 16];
  // The last, short block fails the read but still has a count: 70000 bytes come as 65536, then
  // 4464, then 0, which ends the loop.
  while (file.read(block, sizeof block) || file.gcount() > 0) {
    content.append(block, static_cast<std::size_t>(file.gcount()));
  }
  if (file.bad()) throw InputError(path.string() + ": cannot read: " + std::strerror(errno));
  return content;
}

}  // namespace vesk
