// Where the plugin writes its dump file: on the host's machine, a file in the
// host process's current directory.
#pragma once

#include <string>

namespace vesk {

class DumpFileWriter {
 public:
  virtual ~DumpFileWriter() = default;

  // Creates (or replaces) the file `name` and writes `content` to it as one
  // item. Throws FileError when the file cannot be created or written.
  virtual void WriteFile(const std::string& name, const std::string& content) = 0;
};

}  // namespace vesk
