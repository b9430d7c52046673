// Cutting the working text of a chunk into prompt blocks: complete lines, each
// ended by CR LF whatever line end it arrived with, up to and including the
// next prompt.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "filter/line_end.h"

namespace vesk {

// Cuts the line of `text` that ends at `end`, the counted line end that
// FindLineEnd gives. The line end is one character or two (CR LF, LF CR);
// a CR after a bare return CR NUL becomes the line's last character. When
// `may_hold_bare_return` is false the line holds no CR NUL, which spares
// the commonest line, ended by CR LF, any further look.
// Inline, as the filter cuts every line with it.
inline CutLine CutLineAt(std::string_view text, std::size_t end, bool may_hold_bare_return) {
  if (!may_hold_bare_return && end < text.size() && text[end - 1] == kCR && text[end] == kLF) {
    return {text.substr(0, end - 1), end + 1, true};
  }
  const auto char_at = [text](std::size_t index) {
    return index < text.size() ? static_cast<unsigned char>(text[index]) : -1;
  };
  CutLine cut{text.substr(0, end - 1), end + 1, true};
  const int c1 = char_at(end - 1);
  const int c2 = char_at(end);
  const int c3 = char_at(end + 1);
  const int c4 = char_at(end + 2);
  const bool bare_return_cr =
      cut.line.size() >= 2 && cut.line.ends_with(std::string_view("\r\0", 2)) && c1 == kCR;
  const bool one_character = (c1 == kLF && c2 == kCR && c3 == kLF && c4 != kCR) ||
                             (c1 == kLF && c2 != kCR) || (c1 == kCR && c2 != kLF) || bare_return_cr;
  if (one_character) cut.taken = end;
  // Only a two-character line end that starts with CR is CR LF.
  cut.crlf_follows = c1 == kCR && !one_character;
  if (bare_return_cr) cut.line = text.substr(0, end);
  return cut;
}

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
  std::string_view rest() const { return {text_.data() + start_, text_.size() - start_}; }

  // How many characters of the storage stand in front of what is left.
  std::size_t consumed() const { return start_; }

  // Removes `count` characters from the front.
  void Consume(std::size_t count) { start_ += count; }

  // Replaces the first `count` characters with `line_rest` followed by CR LF.
  // `line_rest` may lie inside those characters, and with its CR LF must not
  // be longer than they are, as the rest of a prompt line never is.
  // Inline, as the filter puts back the rest of every prompt line.
  void ReplaceFront(std::size_t count, std::string_view line_rest) {
    const std::size_t length = line_rest.size() + kCRLF.size();
    // A prompt is at least two characters long, and a line end at most two,
    // or none when a CR after a bare return joined the line: so the rest of a
    // prompt line and a CR LF always fit where the line and its line end
    // stood, and nothing is moved but that rest.
    assert(length <= count);
    const std::size_t new_start = start_ + count - length;
    char* destination = text_.data() + new_start;
    // Mostly the rest stands right in front of its CR LF already, and stays.
    if (destination != line_rest.data()) {
      std::memmove(destination, line_rest.data(), line_rest.size());
    }
    std::memcpy(destination + line_rest.size(), kCRLF.data(), kCRLF.size());
    start_ = new_start;
  }

  // Puts `block` back in front of the text and leaves `block` empty.
  void PutBack(std::string& block);

  // Leaves in the storage only the text from `from`, a position in it, to
  // the end; what stands at the front already is not moved, as is mostly
  // the case.
  // Inline, as every chunk leaves its held-back text so.
  void KeepFrom(const char* from) {
    if (from != text_.data()) {
      const std::size_t kept = text_.size() - static_cast<std::size_t>(from - text_.data());
      std::memmove(text_.data(), from, kept);
      text_.resize(kept);
    }
    start_ = 0;
  }
  void KeepRest() { KeepFrom(rest().data()); }

  // A line end in the text kept: where it starts, counted from the start of
  // what is kept, and how many characters it takes (at most two; none
  // where a line is followed by the next one right away).
  struct LineEnd {
    std::size_t at = 0;
    std::size_t length = 0;
  };
  // KeepFrom, with each of `line_ends` (in order) made a CR LF. The text
  // only grows, so it is moved from its end, each part once: what stands
  // in front of the first line end moves no further than to the front.
  void KeepFrom(const char* from, const std::vector<LineEnd>& line_ends) {
    KeepFrom(from);
    if (!line_ends.empty()) MakeCRLFs(line_ends);
  }

  // Leaves nothing.
  void Clear() {
    text_.clear();
    start_ = 0;
  }

 private:
  void MakeCRLFs(const std::vector<LineEnd>& line_ends);

  std::string& text_;
  std::size_t start_ = 0;
};

// Takes the next prompt block from the front of `text` into `block` and
// returns true. When no prompt is left, returns false with `block` empty and
// the lines it gathered put back at the front of `text`, each ended by CR LF.
bool NextPromptBlock(WorkingText& text, std::string& block);
bool NextPromptBlock(std::string& text, std::string& block);

}  // namespace vesk
