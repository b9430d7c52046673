#include "app/chunk_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/background_job.h"
#include "app/input_error.h"

namespace vesk {
namespace {

// Small enough to stay in a core's own cache between the system's copy into
// it and the copies out of it into chunks.
constexpr std::size_t kBlock = std::size_t{1} << 17;

// Reads one block into `block`: the characters read (0 at the end), or -1
// with errno set.
ssize_t ReadBlock(int descriptor, std::vector<char>& block) {
  for (;;) {
    const ssize_t got = ::read(descriptor, block.data(), block.size());
    if (got >= 0 || errno != EINTR) return got;
  }
}

bool IsRegularFile(int descriptor) {
  struct stat status {};
  return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

// Reads the block after the one being handed out on a thread of its own, so
// that the system's copying of the log overlaps the filtering. Only for a
// regular file, whose reads never wait for a peer: the reader can always be
// joined, also when the replay ends early.
class ChunkReader::ReadAhead {
 public:
  ReadAhead(int descriptor, std::size_t block_size)
      : next_(block_size), reader_([this, descriptor] {
          got_ = ReadBlock(descriptor, next_);
          error_ = errno;
        }) {
    reader_.Start();
  }

  // Swaps the block read ahead into `block` and starts the next read: what
  // ReadBlock returned for it, with errno set for -1.
  ssize_t Take(std::vector<char>& block) {
    reader_.Wait();
    const ssize_t got = got_;
    const int error = error_;
    block.swap(next_);
    // After the end or a failure nothing more is read.
    if (got > 0) reader_.Start();
    errno = error;
    return got;
  }

 private:
  std::vector<char> next_;  // the reader's while it reads
  ssize_t got_ = 0;
  int error_ = 0;
  BackgroundJob reader_;  // last, so that it starts with everything above made
};

ChunkReader::ChunkReader(int descriptor, std::string name, std::size_t chunk_size)
    : descriptor_(descriptor),
      name_(std::move(name)),
      chunk_size_(chunk_size),
      block_(std::max(chunk_size, kBlock)),
      read_ahead_(IsRegularFile(descriptor) ? std::make_unique<ReadAhead>(descriptor, block_.size())
                                            : nullptr) {}

ChunkReader::~ChunkReader() = default;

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
  const ssize_t got = read_ahead_ ? read_ahead_->Take(block_) : ReadBlock(descriptor_, block_);
  if (got < 0) throw InputError(name_ + ": cannot read: " + std::strerror(errno));
  at_ = 0;
  end_ = static_cast<std::size_t>(got);
  return got > 0;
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
