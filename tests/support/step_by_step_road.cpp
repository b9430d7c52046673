#include "support/step_by_step_road.h"

#include <cstdio>
#include <string_view>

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
    std::string shown;
    std::string_view rest = block;
    std::string_view line;
    while (const std::size_t taken = CutFirstLine(rest, line)) {
      Handle(line, shown);
      rest.remove_prefix(taken);
    }
    const std::string prompt(rest);
    if (slot_.VisibleLineSincePrompt) {
      block = shown + prompt;
    } else if (slot_.LineSincePrompt) {
      // Only gagged or blank lines since the last prompt: no residue.
      block = BareReturnMarkEnd(prompt) > 0 ? prompt : "";
    } else {
      block = prompt;
    }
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
  // One line, as the filter's rule has it.
  void Handle(std::string_view line, std::string& shown) {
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
    shown.append(line).append(kCRLF);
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

RoadOutcome StepByStep(std::string text, SessionSlot slot, const TimeStampSource& time_stamp) {
  std::size_t unlimited = static_cast<std::size_t>(-1);
  return *StepByStep(std::move(text), std::move(slot), time_stamp, unlimited);
}

}  // namespace vesk
