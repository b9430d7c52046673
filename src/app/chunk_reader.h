// The log of a replay as the host receives game output: read in large blocks,
// handed out in chunks of the replay's size. Also the log file's descriptor,
// closed with it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vesk {

class ChunkReader {
 public:
  // Reads from `descriptor`, which it does not own; `name` names the log in
  // messages.
  ChunkReader(int descriptor, std::string name, std::size_t chunk_size);
  ChunkReader(const ChunkReader&) = delete;
  ChunkReader& operator=(const ChunkReader&) = delete;
  ~ChunkReader();

  // The next `chunk_size` bytes (fewer only at the end) into `chunk`; false
  // at the end of the log. Throws InputError when it cannot be read.
  bool Next(std::string& chunk);

 private:
  class ReadAhead;

  bool Refill();

  int descriptor_;
  std::string name_;
  std::size_t chunk_size_;
  std::vector<char> block_;
  std::size_t at_ = 0;
  std::size_t end_ = 0;
  std::unique_ptr<ReadAhead> read_ahead_;  // for a regular file only
};

// An open file descriptor, closed when it goes; -1 for none.
class LogFile {
 public:
  LogFile() = default;
  explicit LogFile(int descriptor) : descriptor_(descriptor) {}
  LogFile(LogFile&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
  LogFile& operator=(LogFile&& other) noexcept;
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;
  ~LogFile();

  int descriptor() const { return descriptor_; }

 private:
  int descriptor_ = -1;
};

}  // namespace vesk
