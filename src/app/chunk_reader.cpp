#include "app/chunk_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/input_error.h"

namespace vesk {
namespace {

// Small enough to stay in a core's own cache between the system's copy into
// it and the copies out of it into chunks.
constexpr std::size_t kBlock = std::size_t{1} << 17;

}  // namespace

ChunkReader::ChunkReader(int descriptor, std::string name, std::size_t chunk_size)
    : descriptor_(descriptor),
      name_(std::move(name)),
      chunk_size_(chunk_size),
      block_(std::max(chunk_size, kBlock)) {}

bool ChunkReader::Next(std::string& chunk) {
  chunk.clear();
  while (chunk.size() < chunk_size_) {
    if (at_ == end_ && !Refill()) break;
    const std::size_t take = std::min(chunk_size_ - chunk.size(), end_ - at_);
    chunk.append(block_.data() + at_, take);
    at_ += take;
  }
  return !chunk.empty();
}

bool ChunkReader::Refill() {
  for (;;) {
    const ssize_t got = ::read(descriptor_, block_.data(), block_.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw InputError(name_ + ": cannot read: " + std::strerror(errno));
    at_ = 0;
    end_ = static_cast<std::size_t>(got);
    return got > 0;
  }
}

LogFile& LogFile::operator=(LogFile&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

LogFile::~LogFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace vesk
