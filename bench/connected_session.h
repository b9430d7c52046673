// One connected session of the simulated host with the plugin loaded, which
// the whole-road benchmarks hand their game output to, chunk by chunk.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "host/doubles/memory_settings_store.h"
#include "host/doubles/recording_dump_file_writer.h"
#include "host/doubles/recording_user_interface.h"
#include "host/host_observer.h"
#include "host/sim_host.h"
#include "plugin/channel.h"
#include "plugin/plugin_constants.h"
#include "plugin/vesk_plugin.h"
#include "settings/persistence.h"

namespace vesk::bench {

class ConnectedSession {
 public:
  static constexpr std::int32_t kHandle = 1;

  // With the profile's default switches, or every channel gagged and
  // captured.
  explicit ConnectedSession(bool all_channels)
      : plugin_(PluginEnvironment{[this] { return host_.CreateApplication(); }, store_,
                                  user_interface_, files_}) {
    if (all_channels) {
      for (Channel channel : kAllChannels) {
        const std::string name(ChannelName(channel));
        store_.Put(std::string(kDisplayName), std::string(kDefaultSection), name + "Capture", "1");
        store_.Put(std::string(kDisplayName), std::string(kDefaultSection), name + "Gag", "1");
      }
    }
    host_.SetPlugin(&plugin_);
    host_.DeclareSession(SessionDeclaration{kHandle, {}, {}, '#', ';'});
    plugin_.IzMUDPlugin_OpenThread(kHandle, "Korvath", "korvath.example", 4000);
    plugin_.IzMUDPlugin_OnConnect(kHandle);
  }

  // What the capture window has received so far.
  std::size_t CapturedBytes() const {
    const RecordedWindow* window = host_.FindWindow(std::string(kCaptureWindowName));
    return window == nullptr ? 0 : window->text.size();
  }

  // Hands `text` to the plugin in chunks of `chunk_size`, as the host does.
  void Feed(std::string_view text, std::size_t chunk_size) {
    for (std::size_t at = 0; at < text.size(); at += chunk_size) {
      chunk_.assign(text.substr(at, chunk_size));
      plugin_.IzMUDPlugin_MUDInput(kHandle, chunk_);
      benchmark::DoNotOptimize(chunk_.data());
    }
  }

 private:
  HostObserver observer_;
  SimHost host_{observer_};
  MemorySettingsStore store_;
  RecordingUserInterface user_interface_{observer_};
  RecordingDumpFileWriter files_{observer_};
  VeskPlugin plugin_;
  std::string chunk_;
};

}  // namespace vesk::bench
