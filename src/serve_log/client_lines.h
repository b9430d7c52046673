// Cuts what a client sends into lines (ended by CR LF, LF, CR NUL or a lone
// CR), each bounded, and writes a line readably for a terminal.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vesk {

class ClientLines {
 public:
  // A line longer than this is given out in pieces of this size.
  static constexpr std::size_t kMaxLine = 4096;

  // `line` gets each line, without its line end.
  explicit ClientLines(std::function<void(std::string_view)> line) : line_(std::move(line)) {}

  // Takes the next piece of what the client sent.
  void Feed(std::string_view data);

  // Gives out an unfinished last line, if any (when the client is gone).
  void Finish();

 private:
  std::function<void(std::string_view)> line_;
  std::string pending_;
  // The last byte was a CR: an LF or NUL right after it belongs to it.
  bool after_cr_ = false;
};

// `text` with every byte outside printable ASCII (and the backslash) written
// as \xHH (and \\), so that telnet commands and control codes show.
std::string EscapeForTerminal(std::string_view text);

}  // namespace vesk
