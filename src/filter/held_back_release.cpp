#include "filter/held_back_release.h"

#include <algorithm>
#include <cassert>
#include <span>
#include <string_view>
#include <vector>

#include "filter/classifier.h"
#include "filter/colour_codes.h"
#include "filter/line_end.h"
#include "filter/prompt_block.h"

namespace vesk {
namespace {

// Stands for the text that would follow a final line end, so that the cut
// counts it: no line end, no NUL, and no prompt.
constexpr char kTextAfter = 'x';

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

// Whether the line end that `held` ends with, if any, ends its line now.
bool FinalLineEndCounts(ReleaseKind kind, std::string_view held) {
  const char last = held.back();
  if (last == kLF) return true;
  if (last != kCR) return false;
  // After a short pause, a CR alone may still be followed by the LF or the
  // NUL of its pair; right after an LF it is the second half of LF CR.
  return kind != ReleaseKind::kPause || (held.size() >= 2 && held[held.size() - 2] == kLF);
}

BlockLine LineOf(std::string_view text, bool crlf_follows) {
  return {text, text.find('\x1b') != std::string_view::npos, Recut::kChanges, crlf_follows};
}

// What a line would show, judged without capturing it.
struct Verdict {
  bool gagged = false;
  bool visible = false;
};

Verdict JudgeWithoutCapture(std::string_view line, const ProfileSettings& settings,
                            std::string& scratch) {
  const std::string_view plain = StripColourCodesView(line, scratch);
  const Classification verdict = ClassifyLine(line, plain, settings);
  if (verdict.matched && verdict.gag) return {true, false};
  return {false, !IsBlank(plain)};
}

void ClearLineFlags(SessionSlot& slot) {
  slot.VisibleLineSincePrompt = false;
  slot.LineSincePrompt = false;
}

}  // namespace

void ReleaseHeldBackText(ReleaseKind kind, std::string& held, LineFilter& filter, SessionSlot& slot,
                         std::string& output) {
  if (held.empty()) return;
  const bool final_counts = FinalLineEndCounts(kind, held);
  if (final_counts) held.push_back(kTextAfter);
  // A line whose line end counts only now may be a prompt.
  std::string block;
  while (NextPromptBlock(held, block)) {
    filter.AppendBlock(block, output);
    ClearLineFlags(slot);
  }

  // Every complete line now ends in CR LF; they stand in `held` in front of
  // the unfinished rest.
  std::vector<BlockLine> lines;
  std::string_view rest = held;
  for (CutLine cut; NextFilterLine(rest, cut);) {
    lines.push_back(LineOf(cut.line, true));
    rest.remove_prefix(cut.taken);
  }
  if (final_counts) {
    assert(rest.size() == 1 && rest.front() == kTextAfter);
    rest = {};
  }

  if (kind == ReleaseKind::kPromptEnd && !rest.empty()) {
    filter.AppendBlock(lines, rest, output);
    ClearLineFlags(slot);
    held.clear();
    return;
  }
  if (kind == ReleaseKind::kEnd) {
    if (!rest.empty()) lines.push_back(LineOf(rest, false));
    filter.AppendBlock(lines, {}, output);
    ClearLineFlags(slot);
    held.clear();
    return;
  }

  std::string scratch;
  const ProfileSettings& settings = slot.Settings;
  const auto judge = [&](std::string_view line) {
    return JudgeWithoutCapture(line, settings, scratch);
  };
  // The unfinished rest is handled as a line only after a long pause.
  bool rest_waits = kind != ReleaseKind::kLongPause || rest.empty();
  std::string kept;
  const std::size_t handled = filter.AppendTail(lines, output);
  const auto waiting = std::span<const BlockLine>(lines).subspan(handled);
  if (!waiting.empty()) {
    // The lines from an empty line that waits on: shown with it when a
    // visible line follows, which shows them all; otherwise they wait on,
    // gagged lines excepted, which are captured now.
    const bool visible_follows =
        std::any_of(waiting.begin(), waiting.end(),
                    [&](const BlockLine& line) { return judge(line.text).visible; }) ||
        (!rest_waits && judge(rest).visible);
    for (const BlockLine& line : waiting) {
      if (visible_follows || judge(line.text).gagged) {
        filter.AppendLine(line.text, output);
      } else {
        kept.append(line.text).append(kCRLF);
      }
    }
    if (!visible_follows && !rest_waits) {
      // A gagged rest goes now; any other waits with the lines in front.
      if (judge(rest).gagged) {
        filter.AppendLine(rest, output, false);
        rest = {};
      }
      rest_waits = true;
    }
  }
  if (!rest_waits) {
    // An empty unfinished line waits as an empty line does.
    if (!slot.VisibleLineSincePrompt && StripColourCodesView(rest, scratch).empty()) {
      rest_waits = true;
    } else {
      filter.AppendLine(rest, output, false);
    }
  }
  if (rest_waits) kept.append(rest);
  held.swap(kept);
}

}  // namespace vesk
