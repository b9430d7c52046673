// Cutting the working text of a chunk into prompt blocks: complete lines, each
// ended by CR LF whatever line end it arrived with, up to and including the
// next prompt.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vesk {

// The working text of one chunk: held-back text followed by the chunk, of
// which the front is taken away block by block. It lives in the string it
// is made on, mostly the session's held-back text with the chunk appended,
// so that what is held back at the end stays where it is. Taking from the
// front moves an offset, and a prompt line's rest is put back into the space
// its line took, so that cutting a whole chunk stays linear in its length.
class WorkingText {
 public:
  // The text is the whole of `storage`, which must outlive this.
  explicit WorkingText(std::string& storage) : text_(storage) {}
  WorkingText(const WorkingText&) = delete;
  WorkingText& operator=(const WorkingText&) = delete;

  // What is left of the text.
  std::string_view rest() const { return std::string_view(text_).substr(start_); }

  // How many characters of the storage stand in front of what is left.
  std::size_t consumed() const { return start_; }

  // Removes `count` characters from the front.
  void Consume(std::size_t count) { start_ += count; }

  // Replaces the first `count` characters with `line_rest` followed by CR LF.
  // `line_rest` may lie inside those characters.
  void ReplaceFront(std::size_t count, std::string_view line_rest);

  // Puts `block` back in front of the text and leaves `block` empty.
  void PutBack(std::string& block);

  // Leaves in the storage only the text from `from`, a position in it, to
  // the end; what stands at the front already is not moved.
  void KeepFrom(const char* from);
  void KeepRest() { KeepFrom(rest().data()); }

  // Makes `text` the whole text, giving the storage's old content to `text`.
  void Swap(std::string& text) {
    text_.swap(text);
    start_ = 0;
  }

  // Leaves nothing.
  void Clear() {
    text_.clear();
    start_ = 0;
  }

 private:
  std::string& text_;
  std::size_t start_ = 0;
};

// Takes the next prompt block from the front of `text` into `block` and
// returns true. When no prompt is left, returns false with `block` empty and
// the lines it gathered put back at the front of `text`, each ended by CR LF.
bool NextPromptBlock(WorkingText& text, std::string& block);
bool NextPromptBlock(std::string& text, std::string& block);

}  // namespace vesk
