// The plugin's dump file on this machine: a file in the proxy's current
// directory.
#pragma once

#include <string>

#include "plugin/dump_file_writer.h"

namespace vesk {

class FileDumpWriter final : public DumpFileWriter {
 public:
  // Creates or replaces `name` and writes `content`; throws FileError naming
  // the file when it cannot.
  void WriteFile(const std::string& name, const std::string& content) override;
};

}  // namespace vesk
