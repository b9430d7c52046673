/*
 * Writes a whole file at once and turns a failed open, write or close into a FileError.
 */
#include "proxy/file_dump_writer.h"

#include <fstream>

#include "plugin/platform_error.h"

namespace vesk {

void FileDumpWriter::WriteFile(const std::string& name, const std::string& content) {
  std::ofstream file(name, std::ios::binary | std::ios::trunc);
  if (!file.is_open()) throw FileError("cannot create " + name);
  file.write(content.data(), static_cast<std::streamsize>(content.size()));
  file.close();
  // Checked after the close, since buffered bytes may fail only when flushed.
  if (!file) throw FileError("cannot write " + name);
}

}  // namespace vesk
