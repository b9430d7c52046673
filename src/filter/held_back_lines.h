// What the filter knows of a session's held-back text from the chunk that
// left it, so that the next chunk need not cut it again. The filter keeps
// one per slot, and empties it whenever the held-back text is emptied, so
// that it always describes the text it was made for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "filter/line_filter.h"

namespace vesk {

struct HeldBackLines {
  // A leading complete line as the next chunk's pass would cut it again.
  struct Line {
    std::uint32_t length = 0;  // without its line end
    bool has_escape = false;
    // Whether it keeps a bare return's CR (see RecutOf): then it takes no
    // line end, and the CR LFs after it are cut as empty lines.
    bool keeps_return = false;
  };
  std::vector<Line> lines;
  // For each line that keeps a return, in order: where its text ends, from
  // the front of the held-back text, and how many empty lines follow it.
  // Each pass that holds it back again puts one more CR LF after it.
  struct KeptReturn {
    std::size_t end = 0;
    std::uint32_t empty_lines = 0;
  };
  std::vector<KeptReturn> kept_returns;
  std::size_t length = 0;  // of the text they take, CR LFs included
  // The unfinished last line, scanned without finding its line end.
  std::size_t rest_offset = 0;
  std::size_t rest_length = 0;
  bool rest_has_escape = false;
  bool rest_has_bare_return = false;

  void clear() {
    ForgetLines();
    rest_offset = 0;
    rest_length = 0;
    rest_has_escape = false;
    rest_has_bare_return = false;
  }
  // Leaves the unfinished rest's fields, which the filter sets anew.
  void ForgetLines() {
    lines.clear();
    kept_returns.clear();
    length = 0;
  }
  // Adds a line held back with the CR LF after it, which a line that keeps
  // a return does not take: it is its first empty line.
  void push_back(Line line) {
    if (line.keeps_return) kept_returns.push_back({length + line.length, 1});
    lines.push_back(line);
    length += line.length + 2;
  }
  // Calls `handle` with each line as the next pass would cut it again from
  // `text`, the held-back text they start, and with the empty lines that
  // follow a line that keeps a return.
  template <class Handle>
  void ForEachLine(const char* text, Handle&& handle) const {
    auto kept = kept_returns.begin();
    for (const Line& line : lines) {
      if (!line.keeps_return) {
        handle(BlockLine{{text, line.length}, line.has_escape, Recut::kAlike, true});
        text += line.length + kCRLF.size();
        continue;
      }
      handle(BlockLine{{text, line.length}, line.has_escape, Recut::kKeepsReturn, false});
      text += line.length;
      // Each empty line stands where its CR LF does.
      for (std::uint32_t i = 0; i < kept->empty_lines; ++i) {
        handle(BlockLine{std::string_view(text, text), false, Recut::kAlike, true});
        text += kCRLF.size();
      }
      ++kept;
    }
  }
  // Follows the CR LF that holding the lines back again puts after each one
  // that keeps a return.
  void HoldBackAgain() {
    std::size_t added = 0;
    for (KeptReturn& kept : kept_returns) {
      kept.end += added;
      ++kept.empty_lines;
      added += 2;
    }
    length += added;
  }
};

}  // namespace vesk
