// The filter as the plugin object holds it: what it keeps from event to event
// (the working texts that every chunk reuses, and per slot what it knows of
// that slot's held-back text) and what it asks of the host (time stamps, the
// capture window). It is the only writer of a slot's held-back text, so the
// text and what is known of it change together. Single-threaded: one set of
// working texts serves every session, as events come one at a time.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "filter/chunk_filter.h"
#include "filter/colour_codes.h"
#include "filter/held_back_lines.h"
#include "filter/line_filter.h"
#include "plugin/capture_observer.h"
#include "plugin/release_kind.h"
#include "plugin/session_slot.h"

namespace vesk {

// Shows a text in the capture window in one write.
using CaptureWindowWriter = std::function<void(const std::string& text)>;

class GameTextFilter {
 public:
  // `time_stamp` and `show_captured` are called only while a chunk or a
  // release is filtered, and may throw; the failure ends that call.
  GameTextFilter(TimeStampSource time_stamp, CaptureWindowWriter show_captured)
      : time_stamp_(std::move(time_stamp)), show_captured_(std::move(show_captured)) {}
  GameTextFilter(const GameTextFilter&) = delete;
  GameTextFilter& operator=(const GameTextFilter&) = delete;

  // The MUD input event's road for `chunk` of the session in `slot` (its
  // index `index`): the held-back text goes in front of it, and unless the
  // session is filtered (parsing on and a ">" seen, which this chunk may
  // bring), all of it is shown as it is; else what is shown of it is left
  // in `chunk`, what waits becomes the held-back text, and the lines
  // captured are shown in the capture window. On a failure of the host
  // the chunk is left as it came and the held-back text is emptied.
  // Inline into the event, as every chunk passes here, and for the compiler
  // too long to inline by itself.
  [[gnu::always_inline]] void FilterChunk(SlotIndex index, SessionSlot& slot, std::string& chunk) {
    std::string& held = slot.HeldBackText;
    if (slot.ParsingActive && !slot.PromptSeen && chunk.find('>') != std::string::npos) {
      slot.PromptSeen = true;
    }
    if (!slot.ParsingActive || !slot.PromptSeen) {
      // Unfiltered, the held-back text goes in front of the chunk.
      if (!held.empty()) chunk.insert(0, held);
      EmptyHeldBackText(index, slot);
      return;
    }
    // The working text is the held-back text followed by the chunk, in the
    // held-back text's own storage, where what waits for the next chunk is
    // left.
    held.append(chunk);
    output_.clear();
    output_.reserve(held.size());  // the output is seldom longer than its input
    try {
      WorkingText working(held);
      LineFilter filter(slot, captured_, plain_, time_stamp_, observer_);
      FilterWorkingText(working, filter, slot, output_, scratch_, held_back_lines_of(index));
      if (captured_.size() > kColourReset.size()) SendCapturedLines();
    } catch (...) {
      // The held-back text went into the working text, and is gone with it.
      EmptyAfterFailure(index, slot);
      throw;
    }
    chunk.swap(output_);
  }

  // Releases what can be decided of the session's held-back text, as far
  // as `kind` allows (see ReleaseHeldBackText of held_back_release.h), and
  // leaves what is shown of it in `text`; unfiltered, all of it is shown.
  void ReleaseHeldBack(SlotIndex index, SessionSlot& slot, ReleaseKind kind, std::string& text);

  // Empties the session's held-back text and what is known of it, as at
  // allocation, connect and disconnect.
  void EmptyHeldBackText(SlotIndex index, SessionSlot& slot) {
    slot.HeldBackText.clear();
    held_back_lines_of(index).clear();
  }

  // `observer` (nullptr for none), which must outlive its registration, is
  // told of every line captured.
  void SetCaptureObserver(CaptureObserver* observer) { observer_ = observer; }

 private:
  HeldBackLines& held_back_lines_of(SlotIndex index) {
    return held_back_lines_[static_cast<std::size_t>(index)];
  }
  // Shows the colour reset and the lines captured after it in the capture
  // window in one write, and leaves `captured_` at the reset again. The
  // caller sees whether any line was captured, as most chunks capture none.
  void SendCapturedLines();
  void EmptyAfterFailure(SlotIndex index, SessionSlot& slot);

  // The working texts, reused by every chunk so that filtering allocates
  // nothing.
  ChunkScratch scratch_;  // the pass's own storage
  std::string output_;    // what the host will show
  // What goes to the capture window: the colour reset that starts each
  // write, then the captured lines, gathered behind it so that the write
  // needs no copy. Between chunks it holds the colour reset alone.
  std::string captured_{kColourReset};
  std::string plain_;  // one line without its colour sequences
  // Per slot, what the filter knows of its held-back text.
  std::array<HeldBackLines, kSlotCount> held_back_lines_;
  const TimeStampSource time_stamp_;
  const CaptureWindowWriter show_captured_;
  CaptureObserver* observer_ = nullptr;
};

}  // namespace vesk
