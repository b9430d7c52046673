// Releasing a session's held-back text when the host can tell that the game
// has stopped sending for now, or for good: what the chunk road holds back
// because the next chunk might change it is decided once no next chunk is
// coming soon, by the same rules of gagging, capture and no residue.
#pragma once

#include <string>

#include "filter/line_filter.h"
#include "plugin/release_kind.h"
#include "plugin/session_slot.h"

namespace vesk {

// Filters what can be decided of `held`, a session's held-back text as the
// chunk road leaves it, once the game's output has come to the point that
// `kind` says; appends what the main window is to show of it to `output`
// and what is captured to the capture text of `filter`, which filters for
// `slot`; leaves in `held` what still waits for the next chunk. By kind:
// - kPause: every complete line is handled as the tail of a chunk handles
//   it, and so are the lines behind an empty line that waits (nothing
//   visible since the last prompt) when a visible line is among them. When
//   none is, those lines wait on, but for gagged lines, which are gagged and
//   captured now. A final LF, CR LF or LF CR ends its line; a final lone CR
//   may still become CR LF or a bare return, and waits, as does the
//   unfinished rest.
// - kLongPause: the same, with any final line end counted, and the
//   unfinished rest handled as a line that ends there (one that would wait
//   waits on); when shown, it is shown as it came, without a line end.
// - kPromptEnd: the text is complete: any final line end counts, and a
//   non-empty unfinished rest is the prompt that ends the block of the lines
//   in front of it, which is filtered as any block (shown, or dropped with
//   those lines when only gagged or blank ones came since the last prompt);
//   the line flags are cleared after it. With no unfinished rest, as kPause
//   with any final line end counted.
// - kEnd: nothing more comes: the lines and the unfinished rest, as a line
//   with a line end, form a block that ends with no prompt, so that blank
//   lines after only gagged ones are dropped; nothing is left, and the line
//   flags are cleared.
// Linear in the length of `held`. Throws what the capture's time stamp
// throws.
void ReleaseHeldBackText(ReleaseKind kind, std::string& held, LineFilter& filter, SessionSlot& slot,
                         std::string& output);

}  // namespace vesk
