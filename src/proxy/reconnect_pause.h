// How long a session whose game has gone waits before connecting again: 1 s,
// then twice as long each time up to a minute, so that a game that reboots
// is back soon and one that is down for long is not asked every second.
#pragma once

namespace vesk {

inline constexpr int kLongestReconnectPauseSeconds = 60;

// The pause before attempt `attempt` (1 for the first after the loss).
constexpr int ReconnectPauseSeconds(int attempt) {
  int pause = 1;
  for (int i = 1; i < attempt && pause < kLongestReconnectPauseSeconds; ++i) pause *= 2;
  return pause < kLongestReconnectPauseSeconds ? pause : kLongestReconnectPauseSeconds;
}

}  // namespace vesk
