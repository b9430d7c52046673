// The exit statuses of the vesk command, one name for each meaning.
#pragma once

namespace vesk {

// A failure while running: an output that could not be written, a host
// event or window log that failed in a replay, a settings store that could
// not be read or saved, signals that could not be handled, a companion
// program that could not be started.
inline constexpr int kFailureStatus = 1;

// The command cannot run on what it was given: a usage error, input that
// cannot be read or holds a fault, an address it cannot listen on, a game
// host that cannot be resolved, no display for the settings dialog.
inline constexpr int kInputErrorStatus = 2;

}  // namespace vesk
