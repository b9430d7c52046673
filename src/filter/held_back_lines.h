// What the filter knows of a session's held-back text from the chunk that
// left it, so that the next chunk need not cut it again. The filter keeps
// one per slot, and empties it whenever the held-back text is emptied, so
// that it always describes the text it was made for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vesk {

struct HeldBackLines {
  // A leading complete line that the next chunk's pass would cut in the same
  // way again.
  struct Line {
    std::uint32_t length = 0;  // without the CR LF that ends it
    bool has_escape = false;
  };
  std::vector<Line> lines;
  std::size_t length = 0;  // of the text they take, CR LFs included
  // The unfinished last line, scanned without finding its line end.
  std::size_t rest_offset = 0;
  std::size_t rest_length = 0;
  bool rest_has_escape = false;
  bool rest_has_bare_return = false;

  void clear() {
    lines.clear();
    length = 0;
    rest_offset = 0;
    rest_length = 0;
    rest_has_escape = false;
    rest_has_bare_return = false;
  }
  void push_back(Line line) {
    lines.push_back(line);
    length += line.length + 2;
  }
};

}  // namespace vesk
