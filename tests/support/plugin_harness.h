// A plugin inside the simulated host, with an in-memory store, a recording
// user interface and dump writer, and a log of everything the plugin did to
// the host, one readable line per call.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/doubles/failure_plan.h"
#include "host/doubles/memory_settings_store.h"
#include "host/doubles/recording_dump_file_writer.h"
#include "host/doubles/recording_user_interface.h"
#include "host/sim_host.h"
#include "plugin/vesk_plugin.h"
#include "support/call_log.h"

namespace vesk {

struct PluginHarness {
  // The plugin is created at once, seeing the store as given by `seed`.
  PluginHarness();

  // Lists session `handle` (with its SessionID `id`, and a profile when given).
  void Open(std::int32_t handle, std::int32_t id, const char* profile = nullptr);
  // Sends one chunk through MUDInput and returns what the host would show.
  std::string Mud(std::int32_t handle, std::string chunk);

  // Takes the lines logged so far.
  std::vector<std::string> TakeLog();

  CallLog log;
  SimHost host{log};
  FailurePlan failures;  // the host asks it before each operation
  MemorySettingsStore store;
  RecordingUserInterface user_interface{log};
  RecordingDumpFileWriter files{log};
  std::unique_ptr<VeskPlugin> plugin;
};

}  // namespace vesk
