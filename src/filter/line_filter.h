// Gagging and capturing, line by line: removes the lines of gagged channels
// from the main window's text without leaving blank lines or a bare prompt
// behind, and copies the lines of captured channels into the capture text.
// Every line handled here ends in CR LF.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "filter/line_end.h"
#include "plugin/capture_observer.h"
#include "plugin/session_slot.h"

namespace vesk {

struct HeldBackLines;

// Gives the time stamp for a captured line: the current time written in the
// host's time pattern `pattern`.
using TimeStampSource = std::function<std::string(const std::string& pattern)>;

// The first complete line of `text`; false when there is none. A CR that
// follows a bare return CR NUL and precedes CR LF belongs to the line.
bool NextFilterLine(std::string_view text, CutLine& line);

// What the next chunk's pass makes of a complete line that is held back
// with CR LF after it and cut again.
enum class Recut {
  kAlike,        // the same line, ended by that CR LF
  kKeepsReturn,  // the same line, which takes no line end: the CR LF is cut as an empty line
  kChanges,      // another line, or a prompt
};

// A line holds no LF and no CR but those of its bare returns, which stay
// inside it: so it comes out of another cut as it went in, unless it ends in
// a bare return or in the CR after one. The CR after a bare return stays the
// line's last character, as it did the first time, and the CR LF after it
// is cut as an empty line; a bare return at the end takes the CR of the
// CR LF instead, which may make the line a prompt.
constexpr Recut RecutOf(std::string_view line) {
  if (line.empty()) return Recut::kAlike;
  switch (line.back()) {
    case '\r':
      return Recut::kKeepsReturn;
    case '\0':
      return line.ends_with(std::string_view("\r\0", 2)) ? Recut::kChanges : Recut::kAlike;
    default:
      return Recut::kAlike;
  }
}

// A complete line as the chunk's pass found it.
struct BlockLine {
  std::string_view text;          // without its line end
  bool has_escape = false;        // whether it holds an ESC, so colour codes may need stripping
  Recut recut = Recut::kChanges;  // see RecutOf
  bool crlf_follows = false;      // whether CR LF stands right after `text` as its line end
};

// The filter of one chunk for one session. It reads the session's switches,
// keeps the session's two line flags and appends to the chunk's capture text.
// `observer`, when given, is told of each line captured.
class LineFilter {
 public:
  // Inline, as every chunk makes one.
  LineFilter(SessionSlot& slot, std::string& captured, std::string& plain_scratch,
             const TimeStampSource& time_stamp, CaptureObserver* observer = nullptr)
      : slot_(slot),
        captured_(captured),
        scratch_(plain_scratch),
        time_stamp_(time_stamp),
        observer_(observer) {}

  // Appends what the main window is to show of `block` (complete lines and
  // the prompt that ends them) to `output`.
  void AppendBlock(std::string_view block, std::string& output);

  // The same for a block given as its lines (without their line ends) and
  // its prompt.
  void AppendBlock(const std::vector<BlockLine>& lines, std::string_view prompt,
                   std::string& output);

  // The same for a block that starts with held-back lines known from an
  // earlier chunk, which stand from `held_back_text` on, in front of `lines`.
  void AppendBlock(const HeldBackLines& held_back_lines, const char* held_back_text,
                   const std::vector<BlockLine>& lines, std::string_view prompt,
                   std::string& output);

  // Handles the complete lines at the front of `text` up to an empty line
  // that has to wait, appends what is shown of them to `output` and returns
  // how many characters were handled.
  std::size_t AppendTail(std::string_view text, std::string& output);

  // The same for complete lines given one by one; returns how many.
  std::size_t AppendTail(const std::vector<BlockLine>& lines, std::string& output);

  // Handles every complete line of `text`, even one that would wait, and
  // appends them and the unfinished rest to `output`.
  void AppendReleased(std::string_view text, std::string& output);

  // Handles `line`, even one that would wait, and appends what is shown of
  // it to `output`: the line followed by CR LF when `with_line_end`, else
  // as it is, or a colour reset, or nothing.
  void AppendLine(std::string_view line, std::string& output, bool with_line_end = true);

 private:
  // What the main window shows of a handled line.
  enum class Shown { kLine, kColourReset, kNothing };

  // Text still to be appended to the output: kept lines that stand one
  // after the other in the working text, each with its CR LF, are copied
  // in one go.
  struct PendingCopy {
    const char* begin = nullptr;
    std::size_t size = 0;
  };

  // Handles one line: captures it, sets `visible` when it shows more than
  // blanks, and says what is shown of it. Of `line` its text, has_escape
  // (without it the line holds no colour reset) and crlf_follows count.
  Shown JudgeLine(const BlockLine& line, std::string_view plain, bool& visible);
  // The same for a line that may carry a message, but for `visible`.
  Shown JudgeMessage(const BlockLine& line, std::string_view plain);
  // The same, with the session's flags set and the shown text appended,
  // a shown line followed by `line_end`.
  void HandleLine(std::string_view line, std::string_view plain, std::string& output,
                  std::string_view line_end = kCRLF);
  // The same for a line of a block, whose caller sets the session's flags;
  // `visible` stands for the flag of a visible line.
  void HandleLine(const BlockLine& line, std::string_view plain, PendingCopy& pending,
                  std::string& output, bool& visible);
  static void Append(std::string_view text, PendingCopy& pending, std::string& output);
  static void Flush(PendingCopy& pending, std::string& output);
  // Ends a block whose lines were appended to `output` (and `pending`) from
  // `start` on.
  void AppendPrompt(std::size_t start, std::string_view prompt, PendingCopy& pending,
                    std::string& output);

  SessionSlot& slot_;
  std::string& captured_;
  std::string& scratch_;  // holds a line without its colour sequences
  const TimeStampSource& time_stamp_;
  CaptureObserver* observer_;
};

// The block-at-a-time forms: `block` is rewritten in place; `tail` loses the
// lines handled, and what is left of it is to be held back.
void FilterBlock(std::string& block, std::string& captured, SessionSlot& slot,
                 const TimeStampSource& time_stamp);
void FilterTail(std::string& tail, std::string& captured, SessionSlot& slot, std::string& output,
                const TimeStampSource& time_stamp);

}  // namespace vesk
