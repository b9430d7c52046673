// The only place that knows the game's channel phrases: decides whether one
// line of game output is a message on a filtered channel, and which of that
// channel's switches apply. Stateless.
#pragma once

#include <string_view>

#include "plugin/profile_settings.h"

namespace vesk {

struct Classification {
  bool matched = false;
  bool capture = false;  // meaningful only when matched
  bool gag = false;      // meaningful only when matched
};

// `raw_line` is the line as received, without its line end; `plain_line` the
// same without colour sequences. Only channels with a switch on are tested.
Classification ClassifyLine(std::string_view raw_line, std::string_view plain_line,
                            const ProfileSettings& settings);

}  // namespace vesk
