// The working texts of one chunk on its way through the filter. One set
// serves every session, since events arrive one at a time; reusing it keeps
// their capacity from chunk to chunk.
#pragma once

#include <string>
#include <vector>

#include "filter/chunk_filter.h"
#include "filter/prompt_block.h"
#include "plugin/session_slot.h"

namespace vesk {

struct FilterBuffers {
  ChunkScratch blocks;   // the pass's own storage
  std::string output;    // what the host will show
  std::string captured;  // what goes to the capture window
  std::string plain;     // one line without its colour sequences
  std::string shown;     // the capture window's text as it is shown
};

}  // namespace vesk
