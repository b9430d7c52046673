// The failures of the vesk command's own making: its input (a script, a log,
// an option) is not what it must be. The message names the place, such as
// "session.jsonl:7: unknown event \"MudInput\"" or "--chunk-size: ...".
#pragma once

#include <stdexcept>
#include <string>

#include "app/exit_status.h"

namespace vesk {

class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A command line that is not a use of its command: an unknown option, a
// missing or malformed value, options that do not go together. Told with the
// hint to the command's usage after the message (UsageErrorText()).
class UsageError : public InputError {
 public:
  using InputError::InputError;
};

// "FILE:LINE: MESSAGE".
inline InputError InputErrorAt(const std::string& file, int line, const std::string& message) {
  return InputError(file + ":" + std::to_string(line) + ": " + message);
}

}  // namespace vesk
