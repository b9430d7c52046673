#include "app/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "app/background_job.h"
#include "app/input_error.h"
#include "app/output_error.h"

namespace vesk {
namespace {

// Large enough that a replay hands the system a few writes per megabyte.
constexpr std::size_t kBlock = std::size_t{1} << 20;

[[noreturn]] void Refuse(const std::string& name, const std::string& reason) {
  throw InputError(name + ": " + reason);
}

// The temporary files of pending replacements, where a signal handler can
// reach them: fixed slots of fixed size, as a handler may not allocate. A
// run has at most two outputs (the capture file or the trace, and standard
// output, which is never replaced).
constexpr int kPendingSlots = 4;
char pending_temporaries[kPendingSlots][PATH_MAX];
volatile std::sig_atomic_t pending_in_use[kPendingSlots];

int HoldPending(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int slot = 0; slot < kPendingSlots; ++slot) {
    if (pending_in_use[slot] != 0) continue;
    std::memcpy(pending_temporaries[slot], path.c_str(), path.size() + 1);
    pending_in_use[slot] = 1;
    return slot;
  }
  return -1;
}

void ReleasePending(int slot) {
  if (slot >= 0) pending_in_use[slot] = 0;
}

// Holds back every signal of the calling thread while it lives, so that a
// handler never runs between two steps that it must see together. The
// outputs are made before the run starts any thread of its own.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &previous_);
  }
  ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// Writes all of `text` to `descriptor`; the errno of a failed write, or 0.
int WriteAll(int descriptor, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

// Writes the full blocks of one output on a thread of its own, so that the
// system's copying of one block overlaps the making of the next. One block
// is in flight at a time, and the output's order is kept: everything else
// written waits until it is out. A block in flight when the writer goes is
// still written, as it would have been without the thread.
class OutputFile::BlockWriter {
 public:
  explicit BlockWriter(int descriptor)
      : writer_([this, descriptor] { error_ = WriteAll(descriptor, block_); }) {}

  // Waits for the block in flight; the errno of its failed write, or 0.
  int Wait() {
    writer_.Wait();
    return std::exchange(error_, 0);
  }

  // Takes `block` to be written, after Wait; `block` is left empty, with
  // the storage of the block written before.
  void Start(std::string& block) {
    block_.swap(block);
    writer_.Start();
    block.clear();
  }

 private:
  std::string block_;  // the writer's while it writes
  int error_ = 0;
  BackgroundJob writer_;  // last, so that it starts with everything above made
};

OutputFile::OutputFile(int descriptor, bool owned, std::string name)
    : descriptor_(descriptor), owned_(owned), name_(std::move(name)) {
  buffer_.reserve(kBlock);
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      owned_(std::exchange(other.owned_, false)),
      name_(std::move(other.name_)),
      target_(std::move(other.target_)),
      temporary_(std::exchange(other.temporary_, {})),
      pending_slot_(std::exchange(other.pending_slot_, -1)),
      buffer_(std::move(other.buffer_)),
      writer_(std::move(other.writer_)) {}

OutputFile::~OutputFile() {
  writer_.reset();
  if (owned_ && descriptor_ >= 0) ::close(descriptor_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  ReleasePending(pending_slot_);
}

void OutputFile::RemovePendingTemporaries() noexcept {
  for (int slot = 0; slot < kPendingSlots; ++slot) {
    if (pending_in_use[slot] != 0) ::unlink(pending_temporaries[slot]);
  }
}

OutputFile OutputFile::OnDescriptor(int descriptor, std::string name) {
  return OutputFile(descriptor, false, std::move(name));
}

OutputFile OutputFile::Create(const std::filesystem::path& path, std::string name,
                              std::span<const InputFile> inputs) {
  if (path.empty()) {
    // The name is the option and the path, and there is no path.
    Refuse(name.substr(0, name.find_last_not_of(' ') + 1), "needs a file name");
  }
  struct stat link_status {};
  std::filesystem::path target = path;
  mode_t mode = NewFileMode();
  if (::lstat(path.c_str(), &link_status) == 0) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
      if (S_ISLNK(link_status.st_mode) && errno == ENOENT) {
        Refuse(name, "is a symbolic link to a file that does not exist");
      }
      Refuse(name, std::string("cannot write: ") + std::strerror(errno));
    }
    if (S_ISDIR(status.st_mode)) Refuse(name, "is a directory");
    const FileIdentity identity{status.st_dev, status.st_ino, S_ISREG(status.st_mode)};
    for (const InputFile& input : inputs) {
      if (input.identity == identity) Refuse(name, "is the same file as " + input.name);
    }
    if (!S_ISREG(status.st_mode)) {
      const int descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
      if (descriptor < 0) Refuse(name, std::string("cannot write: ") + std::strerror(errno));
      OutputFile file(descriptor, true, std::move(name));
      file.target_ = path;
      return file;
    }
    // The file that a link leads to is replaced; the link stays.
    std::error_code code;
    target = std::filesystem::canonical(path, code);
    if (code) Refuse(name, "cannot write: " + code.message());
    mode = status.st_mode & 07777;
  } else if (errno != ENOENT) {
    Refuse(name, std::string("cannot write: ") + std::strerror(errno));
  }
  // mkstemp opens with O_EXCL under a name of its own choosing, so it can
  // neither follow a planted link nor take over another file.
  std::string pattern =
      (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  int descriptor = -1;
  int error = 0;
  int pending_slot = -1;
  {
    // A signal that stops the run after the temporary is made and before a
    // handler can find it would leave it behind: it waits until then.
    const SignalsHeld held;
    descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    error = errno;
    if (descriptor >= 0) pending_slot = HoldPending(pattern);
  }
  if (descriptor < 0) Refuse(name, std::string("cannot write: ") + std::strerror(error));
  OutputFile file(descriptor, true, std::move(name));
  file.pending_slot_ = pending_slot;
  file.target_ = target;
  file.temporary_ = pattern;
  if (::fchmod(descriptor, mode) != 0) file.Fail("cannot write", errno);
  return file;
}

OutputFile OutputFile::Scratch(std::string name) {
  const char* folder = std::getenv("TMPDIR");
  std::string pattern =
      std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/vesk-capture.XXXXXX";
  const int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (descriptor < 0) {
    throw OutputError(name + ": cannot create a temporary file: " + std::strerror(errno));
  }
  // Unnamed from the start, so that no failure can leave it behind.
  ::unlink(pattern.c_str());
  return OutputFile(descriptor, true, std::move(name));
}

void OutputFile::Write(std::string_view text) {
  if (buffer_.size() + text.size() > kBlock) {
    HandOff();
    if (text.size() >= kBlock) {
      Drain();
      WriteOut(text);
      return;
    }
  }
  buffer_.append(text);
}

void OutputFile::Write(std::string_view text, std::string_view end) {
  if (buffer_.size() + text.size() + end.size() > kBlock) {
    Write(text);
    Write(end);
    return;
  }
  buffer_.append(text).append(end);
}

void OutputFile::HandOff() {
  if (buffer_.empty()) return;
  if (!writer_) writer_ = std::make_unique<BlockWriter>(descriptor_);
  if (const int error = writer_->Wait()) Fail("cannot write", error);
  writer_->Start(buffer_);
  buffer_.reserve(kBlock);
}

void OutputFile::Drain() {
  if (!writer_) return;
  if (const int error = writer_->Wait()) Fail("cannot write", error);
}

void OutputFile::Flush() {
  Drain();
  if (buffer_.empty()) return;
  WriteOut(buffer_);
  buffer_.clear();
}

void OutputFile::WriteOut(std::string_view text) {
  if (const int error = WriteAll(descriptor_, text)) Fail("cannot write", error);
}

void OutputFile::Commit() {
  Flush();
  writer_.reset();
  if (temporary_.empty()) return;
  const int descriptor = std::exchange(descriptor_, -1);
  if (::close(descriptor) != 0) Fail("cannot write", errno);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) Fail("cannot replace the file", errno);
  temporary_.clear();
  ReleasePending(std::exchange(pending_slot_, -1));
}

void OutputFile::CopyTo(OutputFile& to) {
  Flush();
  if (::lseek(descriptor_, 0, SEEK_SET) < 0) Fail("cannot read back", errno);
  to.Flush();
  std::vector<char> block(kBlock);
  for (;;) {
    const ssize_t got = ::read(descriptor_, block.data(), block.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail("cannot read back", errno);
    }
    if (got == 0) return;
    to.WriteOut(std::string_view(block.data(), static_cast<std::size_t>(got)));
  }
}

void OutputFile::Fail(const char* what, int error) const {
  if (error == EPIPE) throw OutputClosed(name_ + ": the reader has gone");
  throw OutputError(name_ + ": " + what + ": " + std::strerror(error));
}

}  // namespace vesk
