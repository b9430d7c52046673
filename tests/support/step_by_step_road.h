// The filter's road for one chunk written the long way, as the reference that
// the one-pass filter is held against: prompt block after prompt block through
// a block filter, the line flags cleared after each, a tail filter on the
// rest, and the rest released when it outgrows the bound. Its block and tail
// filters judge each line by the rule itself (strip its colours, classify it,
// capture, gag or show it), not with the filter's own line judging, so that a
// fault there shows as a difference.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

#include "filter/line_filter.h"
#include "plugin/release_kind.h"
#include "plugin/session_slot.h"

namespace vesk {

// What the road gives for one chunk.
struct RoadOutcome {
  std::string output;    // what the main window shows
  std::string captured;  // the capture text, each line with its CR LF
  std::string held;      // what is held back for the next chunk
  bool visible = false;  // the session's VisibleLineSincePrompt afterwards
  bool line = false;     // the session's LineSincePrompt afterwards
  bool operator==(const RoadOutcome&) const = default;
};

// For failure messages: the three texts quoted, control characters escaped.
std::ostream& operator<<(std::ostream& out, const RoadOutcome& outcome);

// The road over `text`, the session's held-back text followed by the chunk,
// for a session with the switches and the two line flags of `slot`.
RoadOutcome StepByStep(std::string text, SessionSlot slot, const TimeStampSource& time_stamp);

// The same, when it searches no more than `budget` characters of text for
// its prompts (it searches the rest again for each one); the budget is
// lowered by what it searched. Nothing, with the budget spent, when it would
// search more.
std::optional<RoadOutcome> StepByStep(std::string text, SessionSlot slot,
                                      const TimeStampSource& time_stamp, std::size_t& budget);

// The release of `held`, a session's held-back text, written the long way
// from its rules, when a host says that the game's output came to the point
// that `kind` names: complete lines go as the tail filter takes them, then
// the lines behind an empty line that waits go only when a visible line is
// among them (gagged ones are gagged now in any case); a final line end and
// the unfinished rest count by kind (a lone CR only after the long pause; a
// rest ended by the game's prompt end is that block's prompt; at the end,
// all is one block with no prompt).
RoadOutcome StepByStepRelease(ReleaseKind kind, std::string held, SessionSlot slot,
                              const TimeStampSource& time_stamp);

}  // namespace vesk
