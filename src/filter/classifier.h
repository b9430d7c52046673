// The only place that knows the game's channel phrases: decides whether one
// line of game output is a message on a filtered channel, and which of that
// channel's switches apply. Stateless.
#pragma once

#include <string_view>

#include "plugin/channel.h"
#include "plugin/profile_settings.h"

namespace vesk {

struct Classification {
  bool matched = false;
  bool capture = false;             // meaningful only when matched
  bool gag = false;                 // meaningful only when matched
  Channel channel = Channel::Tell;  // meaningful only when matched
};

// Only a line that ends in a closing quote, or in one and a full stop, can
// carry a message; most lines end otherwise.
constexpr bool MayCarryMessage(std::string_view plain_line) {
  if (plain_line.empty()) return false;
  const char last = plain_line.back();
  return last == '\'' ||
         (last == '.' && plain_line.size() >= 2 && plain_line[plain_line.size() - 2] == '\'');
}

// Of a line without colour sequences, ClassifyMessage reads no more than
// its first this many characters (and whether it has them), besides its
// last two, which MayCarryMessage reads.
inline constexpr std::size_t kPlainStartRead = 16;

// ClassifyLine for a line that may carry a message.
Classification ClassifyMessage(std::string_view raw_line, std::string_view plain_line,
                               const ProfileSettings& settings);

// `raw_line` is the line as received, without its line end; `plain_line` the
// same without colour sequences. Only channels with a switch on are tested.
// Inline, so that most lines are told apart without a call.
inline Classification ClassifyLine(std::string_view raw_line, std::string_view plain_line,
                                   const ProfileSettings& settings) {
  if (!MayCarryMessage(plain_line)) return {};
  return ClassifyMessage(raw_line, plain_line, settings);
}

}  // namespace vesk
