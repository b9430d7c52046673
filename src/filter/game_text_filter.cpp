#include "filter/game_text_filter.h"

#include "filter/held_back_release.h"

namespace vesk {

void GameTextFilter::ReleaseHeldBack(SlotIndex index, SessionSlot& slot, ReleaseKind kind,
                                     std::string& text) {
  output_.clear();
  if (!slot.ParsingActive || !slot.PromptSeen) {
    // Unfiltered, whatever is held back is shown as it is.
    output_.swap(slot.HeldBackText);
    EmptyHeldBackText(index, slot);
    text.swap(output_);
    return;
  }
  try {
    LineFilter filter(slot, captured_, plain_, time_stamp_, observer_);
    ReleaseHeldBackText(kind, slot.HeldBackText, filter, slot, output_);
    // The text left is cut afresh by the next chunk.
    held_back_lines_of(index).clear();
    if (captured_.size() > kColourReset.size()) SendCapturedLines();
  } catch (...) {
    EmptyAfterFailure(index, slot);
    throw;
  }
  text.swap(output_);
}

void GameTextFilter::SendCapturedLines() {
  captured_.resize(captured_.size() - 2);  // the last line's CR LF
  show_captured_(captured_);
  captured_.resize(kColourReset.size());
}

void GameTextFilter::EmptyAfterFailure(SlotIndex index, SessionSlot& slot) {
  EmptyHeldBackText(index, slot);
  captured_.resize(kColourReset.size());
}

}  // namespace vesk
