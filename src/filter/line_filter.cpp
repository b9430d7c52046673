#include "filter/line_filter.h"

#include "filter/classifier.h"
#include "filter/colour_codes.h"
#include "filter/held_back_lines.h"
#include "filter/line_end.h"
#include "filter/prompt.h"
#include "text/byte_scan.h"

namespace vesk {
namespace {

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

// Whether the characters at the front of `text` that the classifier reads
// hold no ESC, so that they start `text` without colour sequences too.
bool StartsUncoloured(std::string_view text) {
  static_assert(kPlainStartRead == byte_scan::kBlock);
  return text.size() >= byte_scan::kBlock && byte_scan::Matches(text.data(), kESC) == 0;
}

// What a coloured line is judged by in place of its text without colour
// sequences (its plain text): that text, or a part of the line that gives
// the same verdicts. Without a final colour reset, which stripping takes
// away anyway, the line mostly ends as its plain text does, which tells
// whether it may carry a message. If not, it is no channel's line, and
// neither is the line itself, which ends alike or in the reset; and when
// the plain text starts with a character other than a blank, neither is
// blank or empty. If it may, the rest after the leading colour is judged
// alike when it starts as the plain text does: it ends alike, and neither
// is blank, as both end in a quote or a full stop. Only other lines are
// stripped.
inline std::string_view JudgedColouredText(std::string_view line, std::string& scratch) {
  const std::string_view without_reset = WithoutFinalReset(line);
  if (EndsAsPlain(without_reset)) {
    const std::string_view rest = WithoutLeadingColour(without_reset);
    if (!MayCarryMessage(without_reset)) {
      if (!rest.empty() && rest.front() != ' ') return line;
    } else if (StartsUncoloured(rest)) {
      return rest;
    }
  }
  return StripEscapedColourCodesView(line, scratch);
}

// Inline with the above, as the loops over lines come here for every line.
inline std::string_view JudgedText(std::string_view line, bool has_escape, std::string& scratch) {
  return has_escape ? JudgedColouredText(line, scratch) : line;
}

}  // namespace

bool NextFilterLine(std::string_view text, CutLine& line) {
  const std::size_t end = FindLineEnd(text);
  if (end == 0) return false;
  // A line that ended in a bare return followed by CR kept that CR as its
  // last character; the CR LF after it is its line end.
  const bool bare_return_cr = end >= 3 && text[end - 1] == kCR && text[end - 3] == kCR &&
                              text[end - 2] == kNUL && text.substr(end).starts_with(kCRLF);
  const std::size_t line_length = bare_return_cr ? end : end - 1;
  line = {text.substr(0, line_length), line_length + kCRLF.size(), true};
  return true;
}

// Not inline, so that the loops over lines, which come here for few of
// them, keep their registers for the rest.
LineFilter::Shown LineFilter::JudgeMessage(const BlockLine& block_line, std::string_view plain) {
  const std::string_view line = block_line.text;
  const Classification verdict = ClassifyMessage(line, plain, slot_.Settings);
  if (verdict.matched && verdict.capture) {
    const std::size_t stamp_start = captured_.size();
    if (slot_.Settings.TimeStamp) {
      captured_.append(time_stamp_(slot_.Settings.TimeStampFormat));
      captured_.append(": ");
    }
    if (observer_ != nullptr) {
      const std::string_view stamp =
          std::string_view(captured_).substr(stamp_start, captured_.size() - stamp_start);
      observer_->LineCaptured(slot_.SessionKey, verdict.channel, stamp, line);
    }
    // With the CR LF after it in one go, where that stands there.
    captured_.append(line.data(), line.size() + (block_line.crlf_follows ? kCRLF.size() : 0));
    if (!block_line.crlf_follows) captured_.append(kCRLF);
  }
  if (verdict.matched && verdict.gag) {
    // Keep a colour reset, so that a colour the gagged line ended does not
    // run on into the lines after it. A coloured line mostly ends in one.
    return block_line.has_escape && (line.ends_with(kColourReset) ||
                                     line.find(kColourReset) != std::string_view::npos)
               ? Shown::kColourReset
               : Shown::kNothing;
  }
  return Shown::kLine;
}

// Inline: both forms of HandleLine call it for every line.
inline LineFilter::Shown LineFilter::JudgeLine(const BlockLine& line, std::string_view plain,
                                               bool& visible) {
  if (MayCarryMessage(plain)) {
    const Shown shown = JudgeMessage(line, plain);
    if (shown != Shown::kLine) return shown;
  }
  if (!IsBlank(plain)) visible = true;
  return Shown::kLine;
}

void LineFilter::HandleLine(std::string_view line, std::string_view plain, std::string& output,
                            std::string_view line_end) {
  slot_.LineSincePrompt = true;
  // The line may hold a colour reset; its line end is not known.
  switch (JudgeLine({line, true, Recut::kChanges, false}, plain, slot_.VisibleLineSincePrompt)) {
    case Shown::kLine:
      output.append(line).append(line_end);
      break;
    case Shown::kColourReset:
      output.append(kColourReset);
      break;
    case Shown::kNothing:
      break;
  }
}

inline void LineFilter::HandleLine(const BlockLine& line, std::string_view plain,
                                   PendingCopy& pending, std::string& output, bool& visible) {
  switch (JudgeLine(line, plain, visible)) {
    case Shown::kLine:
      if (line.crlf_follows) {
        Append({line.text.data(), line.text.size() + kCRLF.size()}, pending, output);
      } else {
        Flush(pending, output);
        output.append(line.text).append(kCRLF);
      }
      break;
    case Shown::kColourReset:
      Flush(pending, output);
      output.append(kColourReset);
      break;
    case Shown::kNothing:
      break;
  }
}

void LineFilter::Append(std::string_view text, PendingCopy& pending, std::string& output) {
  if (pending.begin + pending.size == text.data()) {
    pending.size += text.size();
    return;
  }
  Flush(pending, output);
  pending = {text.data(), text.size()};
}

void LineFilter::Flush(PendingCopy& pending, std::string& output) {
  if (pending.size != 0) output.append(pending.begin, pending.size);
  pending = {};
}

void LineFilter::AppendBlock(std::string_view block, std::string& output) {
  const std::size_t start = output.size();
  CutLine next;
  while (NextFilterLine(block, next)) {
    HandleLine(next.line, StripColourCodesView(next.line, scratch_), output);
    block.remove_prefix(next.taken);
  }
  PendingCopy pending;
  AppendPrompt(start, block, pending, output);
}

void LineFilter::AppendBlock(const std::vector<BlockLine>& lines, std::string_view prompt,
                             std::string& output) {
  const std::size_t start = output.size();
  PendingCopy pending;
  // The session's flags are kept in a local over the loop, where the
  // compiler cannot tell that the text written leaves them alone.
  bool visible = slot_.VisibleLineSincePrompt;
  for (const BlockLine& line : lines) {
    HandleLine(line, JudgedText(line.text, line.has_escape, scratch_), pending, output, visible);
  }
  if (!lines.empty()) slot_.LineSincePrompt = true;
  slot_.VisibleLineSincePrompt = visible;
  AppendPrompt(start, prompt, pending, output);
}

void LineFilter::AppendBlock(const HeldBackLines& held_back_lines, const char* held_back_text,
                             const std::vector<BlockLine>& lines, std::string_view prompt,
                             std::string& output) {
  const std::size_t start = output.size();
  PendingCopy pending;
  bool visible = slot_.VisibleLineSincePrompt;
  const auto handle = [&](const BlockLine& line) {
    HandleLine(line, JudgedText(line.text, line.has_escape, scratch_), pending, output, visible);
  };
  held_back_lines.ForEachLine(held_back_text, handle);
  for (const BlockLine& line : lines) handle(line);
  if (!held_back_lines.lines.empty() || !lines.empty()) slot_.LineSincePrompt = true;
  slot_.VisibleLineSincePrompt = visible;
  AppendPrompt(start, prompt, pending, output);
}

inline void LineFilter::AppendPrompt(std::size_t start, std::string_view prompt,
                                     PendingCopy& pending, std::string& output) {
  if (!slot_.VisibleLineSincePrompt && slot_.LineSincePrompt) {
    // Only gagged or blank lines came since the last prompt: drop them, and
    // the prompt too unless it carries a bare-return mark.
    pending = {};
    output.resize(start);
    if (BareReturnMarkEnd(prompt) == 0) return;
  }
  // The prompt mostly stands right after the block's last line.
  Append(prompt, pending, output);
  Flush(pending, output);
}

std::size_t LineFilter::AppendTail(std::string_view text, std::string& output) {
  std::size_t handled = 0;
  CutLine next;
  while (NextFilterLine(text.substr(handled), next)) {
    const std::string_view plain = StripColourCodesView(next.line, scratch_);
    // An empty line waits until the next chunk tells whether something
    // visible or a prompt follows it.
    if (plain.empty() && !slot_.VisibleLineSincePrompt) break;
    HandleLine(next.line, plain, output);
    handled += next.taken;
  }
  return handled;
}

std::size_t LineFilter::AppendTail(const std::vector<BlockLine>& lines, std::string& output) {
  std::size_t handled = 0;
  PendingCopy pending;
  bool visible = slot_.VisibleLineSincePrompt;
  for (; handled < lines.size(); ++handled) {
    const BlockLine& line = lines[handled];
    const std::string_view plain = JudgedText(line.text, line.has_escape, scratch_);
    if (plain.empty() && !visible) break;
    HandleLine(line, plain, pending, output, visible);
  }
  if (handled != 0) slot_.LineSincePrompt = true;
  slot_.VisibleLineSincePrompt = visible;
  Flush(pending, output);
  return handled;
}

void LineFilter::AppendReleased(std::string_view text, std::string& output) {
  CutLine next;
  while (NextFilterLine(text, next)) {
    HandleLine(next.line, StripColourCodesView(next.line, scratch_), output);
    text.remove_prefix(next.taken);
  }
  output.append(text);
}

void LineFilter::AppendLine(std::string_view line, std::string& output, bool with_line_end) {
  HandleLine(line, StripColourCodesView(line, scratch_), output,
             with_line_end ? kCRLF : std::string_view());
}

void FilterBlock(std::string& block, std::string& captured, SessionSlot& slot,
                 const TimeStampSource& time_stamp) {
  std::string plain;
  std::string output;
  LineFilter(slot, captured, plain, time_stamp).AppendBlock(block, output);
  block.swap(output);
}

void FilterTail(std::string& tail, std::string& captured, SessionSlot& slot, std::string& output,
                const TimeStampSource& time_stamp) {
  std::string plain;
  const std::size_t handled =
      LineFilter(slot, captured, plain, time_stamp).AppendTail(tail, output);
  tail.erase(0, handled);
}

}  // namespace vesk
