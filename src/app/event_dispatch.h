// Calls one plugin operation as the host does and describes its return as a
// trace line. The dispatcher is the host's event boundary: a platform failure
// that ends the event becomes the line's "error" and goes no further.
#pragma once

#include <nlohmann/json.hpp>

#include "app/event_catalog.h"
#include "plugin/izmud_plugin.h"

namespace vesk {

struct EventOutcome {
  nlohmann::ordered_json line;  // {"event": NAME, "H": H, ...}
  bool failed = false;
};

// Calls `event` on `plugin` with `parameters`, whose out and by-reference
// values are updated as the plugin left them. Throws nothing but what is not
// a PlatformError (a fault of the program).
EventOutcome DispatchEvent(IzMUDPlugin& plugin, EventName event, EventParameters& parameters);

}  // namespace vesk
