// The working texts of one chunk on its way through the filter. One set
// serves every session, since events arrive one at a time; reusing it keeps
// their capacity from chunk to chunk.
#pragma once

#include <string>
#include <vector>

#include "filter/chunk_filter.h"
#include "filter/colour_codes.h"
#include "filter/prompt_block.h"
#include "plugin/session_slot.h"

namespace vesk {

struct FilterBuffers {
  ChunkScratch blocks;  // the pass's own storage
  std::string output;   // what the host will show
  // What goes to the capture window: the colour reset that starts each
  // write, then the captured lines, gathered behind it so that the write
  // needs no copy. Between chunks it holds the colour reset alone.
  std::string captured{kColourReset};
  std::string plain;  // one line without its colour sequences
};

}  // namespace vesk
