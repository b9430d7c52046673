// An output of the vesk command (standard output, the capture file, the
// trace), written in large blocks with every write checked. A regular file is
// replaced whole at Commit() through a temporary file in its folder, so that
// it holds its old content until the new is complete; anything else (a
// device such as /dev/null, a FIFO) is written in place.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "app/file_identity.h"

namespace vesk {

class OutputFile {
 public:
  // Writes to `descriptor`, which stays open and is not owned. `name` names
  // the output in messages ("standard output").
  static OutputFile OnDescriptor(int descriptor, std::string name);

  // Opens `path` for writing; `name` names it in messages ("--capture
  // out.txt"). Refuses with an InputError, before anything is opened for
  // writing, a path that leads to one of `inputs` (by any name or link), a
  // directory, and a symbolic link to nothing; throws InputError too when the
  // file cannot be created.
  static OutputFile Create(const std::filesystem::path& path, std::string name,
                           std::span<const InputFile> inputs);

  // An unnamed temporary file, to be read back with CopyTo.
  static OutputFile Scratch(std::string name);

  OutputFile(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  OutputFile& operator=(OutputFile&&) = delete;
  // A replacement that was not committed is removed; the file it was to
  // replace stays as it was.
  ~OutputFile();

  // Each throws OutputClosed when the reader of a pipe has gone, and
  // OutputError naming the output for any other failure.
  void Write(std::string_view text);
  // Write(text), then Write(end), with one look at the buffer when both fit:
  // a shown text and its line end come together.
  void Write(std::string_view text, std::string_view end);
  // Hands what is buffered to the system now.
  void Flush();
  // Flushes, and for a replacement closes the temporary file and renames it
  // over the target.
  void Commit();
  // Writes everything written to this scratch file so far to `to`.
  void CopyTo(OutputFile& to);

  // Removes the temporary files of replacements not yet committed; safe to
  // call from a signal handler (a run stopped by Ctrl-C leaves none behind).
  static void RemovePendingTemporaries() noexcept;

  // The file a replacement gives when committed, or the path written in
  // place; empty for a descriptor.
  const std::filesystem::path& target() const { return target_; }

 private:
  class BlockWriter;

  OutputFile(int descriptor, bool owned, std::string name);
  void WriteOut(std::string_view text);
  // Gives the full buffer to the block writer, which is started on the
  // first full block; throws for a failure of the block it wrote before.
  void HandOff();
  // Waits until the block writer has written what it was given.
  void Drain();
  [[noreturn]] void Fail(const char* what, int error) const;

  int descriptor_ = -1;
  bool owned_ = false;
  std::string name_;
  std::filesystem::path target_;
  std::filesystem::path temporary_;  // set while a replacement is pending
  int pending_slot_ = -1;            // where a signal handler finds it
  std::string buffer_;
  std::unique_ptr<BlockWriter> writer_;  // none until a block is full
};

}  // namespace vesk
