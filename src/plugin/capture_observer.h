// What a host may learn of each line the filter captures, beyond the text the
// capture window shows: which channel the filter took it for, as it took it,
// so that the host need not guess again. Optional: a host that registers
// none costs the filter nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "plugin/channel.h"

namespace vesk {

class CaptureObserver {
 public:
  virtual ~CaptureObserver() = default;

  // Called for each captured line, in the order of capture, before the
  // capture window shows the chunk's captured text. `session_key` is the
  // host's SessionID of the line's session; `stamp` is the time stamp with
  // its ": " in front of the line, empty when the profile stamps no lines;
  // `line` is the line as captured (colour codes kept), without its line
  // end. The views last for the call only. Must not call into the plugin.
  virtual void LineCaptured(std::int32_t session_key, Channel channel, std::string_view stamp,
                            std::string_view line) = 0;
};

}  // namespace vesk
