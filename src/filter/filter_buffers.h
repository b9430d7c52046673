// The working texts of one chunk on its way through the filter. One set
// serves every session, since events arrive one at a time; reusing it keeps
// their capacity from chunk to chunk.
#pragma once

#include <string>

#include "filter/prompt_block.h"

namespace vesk {

struct FilterBuffers {
  WorkingText working;   // held-back text followed by the chunk
  std::string block;     // the prompt block being filled
  std::string output;    // what the host will show
  std::string captured;  // what goes to the capture window
  std::string plain;     // one line without its colour sequences
};

// Held-back text longer than this is released instead of waiting on: a
// server that never ends its lines must not make the plugin hold and rescan
// ever more text.
inline constexpr std::size_t kMaxHeldBackText = 65536;

}  // namespace vesk
