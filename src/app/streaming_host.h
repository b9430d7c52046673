// A view of the simulated host for long log replays: every ShowText goes to a
// sink as it happens instead of into the host's record of what each pane
// shows, so that memory stays flat however long the log is. Every other call
// is the simulated host's own.
//
// Wanted of the simulated host: a way to not keep (or to cap) PaneState::text,
// so that this view could forward ShowText instead of standing in for it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/host_observer.h"
#include "host/sim_host.h"
#include "plugin/host_services.h"

namespace vesk {

// Receives each text the plugin shows, with where it was shown.
using ShowTextSink = std::function<void(const CallTarget& target, const std::string& text)>;
// Receives what the host tells its user of its own troubles.
using HostWarningSink = std::function<void(const std::string& warning)>;

// Wraps the application of `host`, which must outlive it. The window logs
// that the plugin starts with CallCommand 101 (where the host puts them)
// still get every text shown in them; one that cannot be written is reported
// to `warn` and no longer written.
std::unique_ptr<HostApplication> MakeStreamingApplication(SimHost& host, ShowTextSink sink,
                                                          HostWarningSink warn);

}  // namespace vesk
