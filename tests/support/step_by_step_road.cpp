#include "support/step_by_step_road.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "filter/chunk_filter.h"
#include "filter/classifier.h"
#include "filter/colour_codes.h"
#include "filter/line_end.h"
#include "filter/prompt.h"
#include "filter/prompt_block.h"

namespace vesk {
namespace {

// Cuts the first complete line of `text` into `line` and says how many
// characters it takes with its line end, or 0 when no line is complete.
// Every line here ends in CR LF, and the line and those two characters go
// together; only a CR right after a bare return and before a CR LF stays
// the line's own last character, and that CR LF goes with it.
std::size_t CutFirstLine(std::string_view text, std::string_view& line) {
  const std::size_t end = FindLineEnd(text);
  if (end == 0) return 0;
  const bool bare_return_cr = end >= 3 &&
                              text.substr(end - 3, 3) == std::string_view("\r\0\r", 3) &&
                              text.substr(end).starts_with(kCRLF);
  const std::size_t length = bare_return_cr ? end : end - 1;
  line = text.substr(0, length);
  return length + kCRLF.size();
}

class RoadFilters {
 public:
  RoadFilters(SessionSlot& slot, RoadOutcome& outcome, const TimeStampSource& time_stamp)
      : slot_(slot), outcome_(outcome), time_stamp_(time_stamp) {}

  // Rewrites a block of complete lines and the prompt that ends it.
  void Block(std::string& block) {
    std::vector<std::string> lines;
    std::string_view rest = block;
    std::string_view line;
    while (const std::size_t taken = CutFirstLine(rest, line)) {
      lines.emplace_back(line);
      rest.remove_prefix(taken);
    }
    block = Block(lines, std::string(rest));
  }

  // What is shown of a block of `lines` (each without its line end) and the
  // `prompt` that ends them.
  std::string Block(const std::vector<std::string>& lines, const std::string& prompt) {
    std::string shown;
    for (const std::string& line : lines) Handle(line, shown);
    if (slot_.VisibleLineSincePrompt) return shown + prompt;
    // Only gagged or blank lines since the last prompt: no residue.
    if (slot_.LineSincePrompt) return BareReturnMarkEnd(prompt) > 0 ? prompt : "";
    return prompt;
  }

  // Takes the complete lines from the front of `tail` up to an empty line
  // that has to wait while nothing visible came.
  void Tail(std::string& tail) {
    std::string_view rest = tail;
    std::string_view line;
    while (const std::size_t taken = CutFirstLine(rest, line)) {
      if (StripColourCodes(std::string(line)).empty() && !slot_.VisibleLineSincePrompt) break;
      Handle(line, outcome_.output);
      rest.remove_prefix(taken);
    }
    tail.erase(0, tail.size() - rest.size());
  }

  // The release after a pause of the complete `lines` and the unfinished
  // `rest`, which counts as a line only when `rest_counts`; returns what
  // still waits.
  std::string ReleaseAfterPause(const std::vector<std::string>& lines, std::string_view rest,
                                bool rest_counts) {
    std::size_t taken = 0;
    while (taken < lines.size() &&
           !(StripColourCodes(lines[taken]).empty() && !slot_.VisibleLineSincePrompt)) {
      Handle(lines[taken++], outcome_.output);
    }
    std::string waits;
    if (taken < lines.size()) {
      bool visible_follows = rest_counts && Judge(rest).visible;
      for (std::size_t i = taken; i < lines.size(); ++i) {
        visible_follows = visible_follows || Judge(lines[i]).visible;
      }
      for (std::size_t i = taken; i < lines.size(); ++i) {
        if (visible_follows || Judge(lines[i]).gagged) {
          Handle(lines[i], outcome_.output);
        } else {
          waits.append(lines[i]).append(kCRLF);
        }
      }
      if (!visible_follows && rest_counts) {
        if (Judge(rest).gagged) {
          Handle(rest, outcome_.output, false);
          rest = {};
        }
        rest_counts = false;
      }
    }
    if (rest_counts && StripColourCodes(std::string(rest)).empty() &&
        !slot_.VisibleLineSincePrompt) {
      rest_counts = false;  // an empty rest waits as an empty line does
    }
    if (rest_counts) {
      Handle(rest, outcome_.output, false);
    } else {
      waits.append(rest);
    }
    return waits;
  }

  // Takes every complete line of `text`, waiting or not, and then the rest.
  void Release(std::string& text) {
    std::string_view rest = text;
    std::string_view line;
    while (const std::size_t taken = CutFirstLine(rest, line)) {
      Handle(line, outcome_.output);
      rest.remove_prefix(taken);
    }
    outcome_.output.append(rest);
    text.clear();
  }

 private:
  // What a line would show, judged without handling it.
  struct Verdict {
    bool gagged = false;
    bool visible = false;
  };
  Verdict Judge(std::string_view line) const {
    const std::string plain = StripColourCodes(std::string(line));
    const Classification verdict = ClassifyLine(line, plain, slot_.Settings);
    if (verdict.matched && verdict.gag) return {true, false};
    return {false, plain.find_first_not_of(' ') != std::string::npos};
  }

  // One line, as the filter's rule has it; shown without a line end when it
  // had none.
  void Handle(std::string_view line, std::string& shown, bool with_line_end = true) {
    const std::string plain = StripColourCodes(std::string(line));
    slot_.LineSincePrompt = true;
    const Classification verdict = ClassifyLine(line, plain, slot_.Settings);
    if (verdict.matched && verdict.capture) {
      if (slot_.Settings.TimeStamp) {
        outcome_.captured += time_stamp_(slot_.Settings.TimeStampFormat) + ": ";
      }
      outcome_.captured.append(line).append(kCRLF);
    }
    if (verdict.matched && verdict.gag) {
      if (line.find(kColourReset) != std::string_view::npos) shown.append(kColourReset);
      return;
    }
    shown.append(line);
    if (with_line_end) shown.append(kCRLF);
    if (plain.find_first_not_of(' ') != std::string::npos) slot_.VisibleLineSincePrompt = true;
  }

  SessionSlot& slot_;
  RoadOutcome& outcome_;
  const TimeStampSource& time_stamp_;
};

}  // namespace

std::ostream& operator<<(std::ostream& out, const RoadOutcome& outcome) {
  const auto quoted = [&out](std::string_view text) {
    out << '"';
    for (const char c : text) {
      const auto code = static_cast<unsigned char>(c);
      if (code < 0x20 || code >= 0x7F || c == '"' || c == '\\') {
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
        out << escaped;
      } else {
        out << c;
      }
    }
    out << '"';
  };
  quoted(outcome.output);
  out << " | ";
  quoted(outcome.captured);
  out << " | ";
  quoted(outcome.held);
  return out << " | " << outcome.visible << outcome.line;
}

std::optional<RoadOutcome> StepByStep(std::string text, SessionSlot slot,
                                      const TimeStampSource& time_stamp, std::size_t& budget) {
  RoadOutcome outcome;
  RoadFilters filters(slot, outcome, time_stamp);
  std::string block;
  for (;;) {
    if (text.size() > budget) {
      budget = 0;
      return std::nullopt;
    }
    budget -= text.size();
    if (!NextPromptBlock(text, block)) break;
    filters.Block(block);
    slot.VisibleLineSincePrompt = false;
    slot.LineSincePrompt = false;
    outcome.output += block;
  }
  filters.Tail(text);
  if (text.size() > kMaxHeldBackText) filters.Release(text);
  outcome.held = text;
  outcome.visible = slot.VisibleLineSincePrompt;
  outcome.line = slot.LineSincePrompt;
  return outcome;
}

RoadOutcome StepByStepRelease(ReleaseKind kind, std::string held, SessionSlot slot,
                              const TimeStampSource& time_stamp) {
  RoadOutcome outcome;
  RoadFilters filters(slot, outcome, time_stamp);
  const auto done = [&](std::string left) {
    outcome.held = std::move(left);
    outcome.visible = slot.VisibleLineSincePrompt;
    outcome.line = slot.LineSincePrompt;
    return outcome;
  };
  if (held.empty()) return done("");
  // A final line end counts, but a lone CR after a short pause, which may
  // still become CR LF or a bare return; a character after it lets the
  // prompt blocks' cut count it.
  const bool final_counts =
      held.back() == '\n' ||
      (held.back() == '\r' && (kind != ReleaseKind::kPause || held.ends_with("\n\r")));
  if (final_counts) held += 'x';
  std::string block;
  while (NextPromptBlock(held, block)) {
    filters.Block(block);
    slot.VisibleLineSincePrompt = false;
    slot.LineSincePrompt = false;
    outcome.output += block;
  }
  std::vector<std::string> lines;
  std::string_view rest = held;
  std::string_view line;
  while (const std::size_t taken = CutFirstLine(rest, line)) {
    lines.emplace_back(line);
    rest.remove_prefix(taken);
  }
  if (final_counts) rest = {};  // the 'x'
  if (kind == ReleaseKind::kPromptEnd && !rest.empty()) {
    outcome.output += filters.Block(lines, std::string(rest));
  } else if (kind == ReleaseKind::kEnd) {
    if (!rest.empty()) lines.emplace_back(rest);
    outcome.output += filters.Block(lines, "");
  } else {
    return done(filters.ReleaseAfterPause(lines, rest, kind == ReleaseKind::kLongPause));
  }
  slot.VisibleLineSincePrompt = false;
  slot.LineSincePrompt = false;
  return done("");
}

RoadOutcome StepByStep(std::string text, SessionSlot slot, const TimeStampSource& time_stamp) {
  std::size_t unlimited = static_cast<std::size_t>(-1);
  return *StepByStep(std::move(text), std::move(slot), time_stamp, unlimited);
}

}  // namespace vesk
