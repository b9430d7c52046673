// Cutting the working text of a chunk into prompt blocks: complete lines, each
// ended by CR LF whatever line end it arrived with, up to and including the
// next prompt.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vesk {

// The working text of one chunk: held-back text followed by the chunk, of
// which the front is taken away block by block. Taking from the front moves
// an offset, and a prompt line's rest is put back into the space its line
// took, so that cutting a whole chunk stays linear in its length.
class WorkingText {
 public:
  WorkingText() = default;
  explicit WorkingText(std::string text) : text_(std::move(text)) {}

  // Replaces the content with `held` followed by `chunk`.
  void Assign(std::string_view held, std::string_view chunk);

  // The same, taking over `held`'s storage instead of copying it; `held` is
  // left empty, with the storage the text had.
  void AssignTaking(std::string& held, std::string_view chunk);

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

  // What is left, as a string of its own.
  std::string Take();

  // Moves the text from `from`, a position within what is left, to the end
  // into `into`; the working text is left empty. Text from the very front
  // of the storage is handed over without a copy.
  void MoveTailInto(const char* from, std::string& into);

 private:
  std::string text_;
  std::size_t start_ = 0;
};

// Takes the next prompt block from the front of `text` into `block` and
// returns true. When no prompt is left, returns false with `block` empty and
// the lines it gathered put back at the front of `text`, each ended by CR LF.
bool NextPromptBlock(WorkingText& text, std::string& block);
bool NextPromptBlock(std::string& text, std::string& block);

}  // namespace vesk
