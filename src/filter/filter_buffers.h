// The working texts of one chunk on its way through the filter. One set
// serves every session, since events arrive one at a time; reusing it keeps
// their capacity from chunk to chunk.
#pragma once

#include <string>

namespace vesk {

struct FilterBuffers {
  std::string working;   // held-back text followed by the chunk
  std::string block;     // the prompt block being filled
  std::string output;    // what the host will show
  std::string captured;  // what goes to the capture window
  std::string plain;     // one line without its colour sequences
};

}  // namespace vesk
