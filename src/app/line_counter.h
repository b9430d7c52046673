// Counts the line ends of a stream of game text fed in pieces: CR LF and
// LF CR are one line end, a lone CR or LF is one, and the telnet bare return
// CR NUL is none. A pair cut by a piece border still counts once.
#pragma once

#include <cstdint>
#include <string_view>

namespace vesk {

class LineCounter {
 public:
  void Feed(std::string_view text);
  // The line ends so far, the one waiting on the next byte included.
  std::uint64_t count() const { return count_ + (pending_ != 0 ? 1 : 0); }

 private:
  std::uint64_t count_ = 0;
  char pending_ = 0;  // a CR or LF whose partner may still come
};

}  // namespace vesk
