// The vesk command's failures to deliver its output: a write, flush, close or
// rename of an output that did not succeed. The message names the output, as
// "standard output: cannot write: No space left on device".
#pragma once

#include <stdexcept>

namespace vesk {

class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The reader of a pipe went away (EPIPE), as "| head" does once it has seen
// enough. The command stops without a message, as a filter in a pipeline is
// expected to.
class OutputClosed : public OutputError {
 public:
  using OutputError::OutputError;
};

}  // namespace vesk
