// Where the simulated host's plugin writes its dump file: each write is
// reported to the observer and kept in memory, and goes to disk only when a
// directory is given. Can be told to fail.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "host/host_observer.h"
#include "plugin/dump_file_writer.h"

namespace vesk {

class RecordingDumpFileWriter final : public DumpFileWriter {
 public:
  // With `directory`, files are also written there (created or replaced).
  explicit RecordingDumpFileWriter(HostObserver& observer,
                                   std::optional<std::filesystem::path> directory = std::nullopt)
      : observer_(observer), directory_(std::move(directory)) {}

  // Reports OnDumpFile once the file is written. Throws FileError naming the
  // file while set to fail or when the file on disk cannot be written; then
  // nothing is reported or kept.
  void WriteFile(const std::string& name, const std::string& content) override;

  void FailWrites(bool fail) { fail_writes_ = fail; }
  // The last content written under each name.
  const std::map<std::string, std::string>& files() const { return files_; }

 private:
  HostObserver& observer_;
  std::optional<std::filesystem::path> directory_;
  std::map<std::string, std::string> files_;
  bool fail_writes_ = false;
};

}  // namespace vesk
