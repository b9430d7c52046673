/*
 * Writes one whole file per call and tells its path only after the close has succeeded.
 */
#include "proxy/file_dump_writer.h"

#include <fstream>

#include "plugin/platform_error.h"

namespace vesk {

FileDumpWriter::FileDumpWriter(std::filesystem::path folder,
                               std::function<void(const std::filesystem::path&)> written)
    : folder_(std::move(folder)), written_(std::move(written)) {}

void FileDumpWriter::WriteFile(const std::string& name, const std::string& content) {
  std::filesystem::path path(name);
  if (path.is_relative()) path = folder_ / path;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file.is_open()) throw FileError("cannot create " + path.string());
  file.write(content.data(), static_cast<std::streamsize>(content.size()));
  file.close();
  // Checked after the close, which flushes the buffer: a full disk may show only then.
  if (!file) throw FileError("cannot write " + path.string());
  if (written_) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // The file is already written, so a failure to make its path absolute only means that the path
    // is told as it stands.
    written_(error ? path : absolute);
  }
}

}  // namespace vesk
