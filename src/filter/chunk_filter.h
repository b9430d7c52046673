// The filter's pass over the working text of one chunk: every prompt block
// is cut and filtered as it is found, then the complete lines after the last
// prompt, as far as they can be decided.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "filter/held_back_lines.h"
#include "filter/line_filter.h"
#include "filter/prompt_block.h"

namespace vesk {

// Held-back text longer than this is released instead of waiting on: a
// server that never ends its lines must not make the plugin hold and rescan
// ever more text.
inline constexpr std::size_t kMaxHeldBackText = 65536;

// What the pass keeps between chunks only for its storage.
struct ChunkScratch {
  std::vector<BlockLine> lines;                 // the lines of the block being cut
  std::vector<BlockLine> spare;                 // where held-back lines are put in front of them
  std::vector<WorkingText::LineEnd> line_ends;  // of held-back lines, to be made CR LFs
};

// Filters `text` into `output` and leaves in it, as the whole of its storage,
// what is to be held back for the next chunk. `held_back_lines` gives what an earlier
// pass already knew of the front of `text`, which it held back; on return it
// gives what is known of the text left. The same as taking NextPromptBlock after NextPromptBlock,
// giving each block to FilterBlock and clearing the session's line flags
// after it, then FilterTail on the rest, and releasing the rest when it is
// longer than kMaxHeldBackText; but a block's lines are filtered where they
// stand in `text`, so that each character is looked at once for its line end.
void FilterWorkingText(WorkingText& text, LineFilter& filter, SessionSlot& slot,
                       std::string& output, ChunkScratch& scratch, HeldBackLines& held_back_lines);

}  // namespace vesk
