/*
 * Writes the dump to disk when a directory is set, then keeps it in memory and reports it; a
 * failure throws before those last two steps.
 */
#include "host/doubles/recording_dump_file_writer.h"

#include <fstream>

#include "plugin/platform_error.h"

namespace vesk {

void RecordingDumpFileWriter::WriteFile(const std::string& name, const std::string& content) {
  if (fail_writes_) throw FileError("cannot create the file " + name);
  if (directory_) {
    const std::filesystem::path path = *directory_ / name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file.is_open()) throw FileError("cannot create the file " + path.string());
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Closing flushes what is still buffered, so a write error may show only now.
    file.close();
    if (!file) throw FileError("cannot write the file " + path.string());
  }
  files_[name] = content;
  observer_.OnDumpFile(name, content);
}

}  // namespace vesk
