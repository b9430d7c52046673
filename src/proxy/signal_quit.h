// SIGINT and SIGTERM handled inside the Qt event loop: the signal handler
// only writes to a pipe, and the loop then runs the reaction.
#pragma once

#include <functional>

namespace vesk {

// From now on SIGINT and SIGTERM run `on_signal` (with the signal's number)
// in the event loop of the running QCoreApplication; without `on_signal`,
// they quit that loop. Call once, after the application object exists.
// Returns false when the pipe or the handlers could not be set up.
bool HandleTerminationSignals(std::function<void(int)> on_signal = {});

}  // namespace vesk
