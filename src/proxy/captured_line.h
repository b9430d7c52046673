// One line of the capture window as the live host records it at capture,
// and what a feed of them is told: the lines, and sessions opening and
// closing.
#pragma once

#include <cstdint>
#include <string>

#include "plugin/channel.h"

namespace vesk {

struct CapturedLine {
  std::int32_t session = 0;         // the session's handle (its number)
  Channel channel = Channel::Tell;  // as the filter classified it at capture
  std::int64_t time_ms = 0;         // when it was captured, milliseconds since 1970 (UTC)
  std::string stamp;                // the profile's time stamp and its ": ", or empty
  std::string text;                 // the line as captured, colour codes kept, no line end
};

class CapturedLineSink {
 public:
  virtual ~CapturedLineSink() = default;

  // A line the capture window shows, in the order shown.
  virtual void LineShown(const CapturedLine& line) = 0;
  virtual void SessionOpened(std::int32_t session) = 0;
  virtual void SessionClosed(std::int32_t session) = 0;
};

}  // namespace vesk
