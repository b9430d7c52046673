// The plugin's dump file on this machine: a file in the proxy's folder for
// files (its --log-dir), whose path is told once it is written.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "plugin/dump_file_writer.h"

namespace vesk {

class FileDumpWriter final : public DumpFileWriter {
 public:
  // Files with a relative name go into `folder`; `written` receives the path
  // of each file written (none is told when it is not set).
  explicit FileDumpWriter(std::filesystem::path folder = ".",
                          std::function<void(const std::filesystem::path&)> written = {});

  // Creates or replaces `name` and writes `content`; throws FileError naming
  // the file when it cannot.
  void WriteFile(const std::string& name, const std::string& content) override;

 private:
  std::filesystem::path folder_;
  std::function<void(const std::filesystem::path&)> written_;
};

}  // namespace vesk
