#include "app/line_counter.h"

namespace vesk {

void LineCounter::Feed(std::string_view text) {
  for (const char character : text) {
    if (pending_ == '\r') {
      pending_ = 0;
      if (character == '\n') {
        ++count_;
        continue;
      }
      if (character == '\0') continue;
      ++count_;
    } else if (pending_ == '\n') {
      pending_ = 0;
      ++count_;
      if (character == '\r') continue;
    }
    if (character == '\r' || character == '\n') pending_ = character;
  }
}

}  // namespace vesk
