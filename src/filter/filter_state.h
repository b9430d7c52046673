// What the filter keeps for the plugin from event to event: the working
// texts that every chunk reuses (one set serves every session, as events
// come one at a time) and, per slot, what it knows of that slot's
// held-back text. The plugin object holds one and sees the filter's state
// through this header alone.
#pragma once

#include <array>
#include <cstddef>

#include "filter/filter_buffers.h"
#include "filter/held_back_lines.h"
#include "filter/line_filter.h"
#include "plugin/session_slot.h"

namespace vesk {

struct FilterState {
  FilterBuffers buffers;  // reused by every chunk, so that filtering allocates nothing
  std::array<HeldBackLines, kSlotCount> held_back_lines;

  HeldBackLines& held_back_lines_of(SlotIndex index) {
    return held_back_lines[static_cast<std::size_t>(index)];
  }
};

}  // namespace vesk
