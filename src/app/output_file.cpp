#include "app/output_file.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

#include "app/background_job.h"
#include "app/input_error.h"
#include "app/output_error.h"
#include "system/file_calls.h"
#include "system/process_signals.h"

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

// Writes all of `text` to `descriptor`; the errno of a failed write, or 0.
int WriteAll(int descriptor, std::string_view text) {
  while (!text.empty()) {
    const long written = WriteSome(descriptor, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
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
  std::error_code ignored;
  if (!temporary_.empty()) std::filesystem::remove(temporary_, ignored);
  ReleasePending(pending_slot_);
}

void OutputFile::RemovePendingTemporaries() noexcept {
  for (int slot = 0; slot < kPendingSlots; ++slot) {
    if (pending_in_use[slot] != 0) std::remove(pending_temporaries[slot]);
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
  std::filesystem::path target = path;
  std::error_code code;
  const std::filesystem::file_status link_status = std::filesystem::symlink_status(path, code);
  if (std::filesystem::exists(link_status)) {
    const std::filesystem::file_status status = std::filesystem::status(path, code);
    if (code) {
      if (std::filesystem::is_symlink(link_status) &&
          code == std::errc::no_such_file_or_directory) {
        Refuse(name, "is a symbolic link to a file that does not exist");
      }
      Refuse(name, "cannot write: " + code.message());
    }
    if (std::filesystem::is_directory(status)) Refuse(name, "is a directory");
    if (const auto identity = IdentityOf(path)) {
      for (const InputFile& input : inputs) {
        if (input.identity == *identity) Refuse(name, "is the same file as " + input.name);
      }
    }
    if (!std::filesystem::is_regular_file(status)) {
      const int descriptor = OpenToWrite(path, code);
      if (descriptor < 0) Refuse(name, "cannot write: " + code.message());
      OutputFile file(descriptor, true, std::move(name));
      file.target_ = path;
      return file;
    }
    // The file that a link leads to is replaced; the link stays.
    target = std::filesystem::canonical(path, code);
    if (code) Refuse(name, "cannot write: " + code.message());
  } else if (code && code != std::errc::no_such_file_or_directory) {
    Refuse(name, "cannot write: " + code.message());
  }
  // The temporary is made new under a name of its own choosing, so it can
  // neither follow a planted link nor take over another file.
  std::filesystem::path temporary =
      target.parent_path() / ("." + target.filename().string() + ".XXXXXX");
  int descriptor = -1;
  int pending_slot = -1;
  {
    // A signal that stops the run after the temporary is made and before a
    // handler can find it would leave it behind: it waits until then.
    const SignalsHeld held;
    descriptor = CreateUniqueFile(temporary, code);
    if (descriptor >= 0) pending_slot = HoldPending(temporary.string());
  }
  if (descriptor < 0) Refuse(name, "cannot write: " + code.message());
  OutputFile file(descriptor, true, std::move(name));
  file.pending_slot_ = pending_slot;
  file.target_ = target;
  file.temporary_ = temporary;
  if (!KeepPermissionsOf(descriptor, target, /*keep_owner=*/false, code)) {
    file.Fail("cannot write", code.value());
  }
  return file;
}

OutputFile OutputFile::Scratch(std::string name) {
  std::error_code error;
  const int descriptor = CreateScratchFile(error);
  if (descriptor < 0) {
    throw OutputError(name + ": cannot create a temporary file: " + error.message());
  }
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
  if (std::error_code error; !ReplaceByRename(temporary_, target_, error)) {
    throw OutputError(name_ + ": cannot replace the file: " + error.message());
  }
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
