// Cuts what a client types into lines: CR LF, CR NUL, LF and a lone CR each
// end one. A line is bounded; the proxy's typed lines and the lines that the
// stand-in game prints are cut by this one rule.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vesk {

// A typed line longer than this is cut here: the rest, up to its line end,
// is dropped. The bound lets through any line a player types (or pastes) and
// keeps a client that never ends its line from growing the buffer.
inline constexpr std::size_t kMaxTypedLine = 8192;

class LineCutter {
 public:
  // `line` gets each line, without its line end. `cut` is called once for a
  // line that passes kMaxTypedLine, as soon as it does (a line that never
  // ends would otherwise never be told).
  LineCutter(std::function<void(const std::string&)> line, std::function<void()> cut)
      : line_(std::move(line)), cut_(std::move(cut)) {}

  // Takes the next piece of what the client sent (text only, its telnet
  // commands taken out).
  void Feed(std::string_view text);

  // Gives out an unfinished last line, if any (when the client is gone).
  void Finish();

 private:
  void Append(std::string_view piece);
  void EndLine();

  std::function<void(const std::string&)> line_;
  std::function<void()> cut_;
  std::string pending_;
  // The last byte was a CR: an LF or NUL right after it belongs to it.
  bool after_cr_ = false;
  bool cut_told_ = false;
};

}  // namespace vesk
