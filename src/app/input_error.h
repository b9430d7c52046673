// The one failure of the vesk command's own making: its input (a script, a
// log, an option) is not what it must be. The message names the place, such
// as "session.jsonl:7: unknown event \"MudInput\"" or "--chunk-size: ...".
#pragma once

#include <stdexcept>
#include <string>

namespace vesk {

class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "FILE:LINE: MESSAGE".
inline InputError InputErrorAt(const std::string& file, int line, const std::string& message) {
  return InputError(file + ":" + std::to_string(line) + ": " + message);
}

}  // namespace vesk
