// Runs arbitrary game output through the whole filter road of a VeskPlugin in
// the simulated host, in chunks and with switches chosen by the input, and
// checks what must hold whatever the game sends. Never touches the disk.
//
// Input: one byte of profile flags, then records. A record is a command byte
// (0xFF veskoff, 0xFE veskon, 0xFD connect, 0xFC disconnect) or a chunk: a
// length byte below 0x80 gives 1 to 128 bytes, one from 0x80 up takes a second
// byte for 1 to 32768 bytes; the chunk's bytes follow (fewer at the end).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "filter/colour_codes.h"
#include "host/host_observer.h"
#include "host/memory_settings_store.h"
#include "host/recording_dump_file_writer.h"
#include "host/recording_user_interface.h"
#include "host/sim_host.h"
#include "plugin/channel.h"
#include "plugin/plugin_constants.h"
#include "plugin/vesk_plugin.h"
#include "settings/persistence.h"

namespace vesk {
namespace {

constexpr std::int32_t kHandle = 1;
// The most text the plugin may hold back after a chunk, beyond that chunk.
constexpr std::size_t kHeldBackBound = 65536;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "filter road invariant broken: %s\n", what);
  std::abort();
}

void Check(bool holds, const char* what) {
  if (!holds) Fail(what);
}

// Counts the capture window's writes and checks their form.
class CaptureObserver final : public HostObserver {
 public:
  void OnShowText(const CallTarget& target, const std::string& text,
                  std::int32_t /*color*/) override {
    if (!target.is_window || target.window != kCaptureWindowName) return;
    ++writes_;
    Check(text.starts_with(kColourReset), "a capture write starts with the colour reset");
    Check(!text.ends_with("\r\n"), "a capture write does not end in CR LF");
  }
  int writes() const { return writes_; }

 private:
  int writes_ = 0;
};

struct ProfileFlags {
  bool parsing_on_at_connect;
  bool all_channels;
  bool time_stamp;
  bool buffer_dumping;
};

void StoreProfile(MemorySettingsStore& store, const ProfileFlags& flags) {
  const std::string application(kDisplayName);
  const std::string section(kDefaultSection);
  auto put = [&](const std::string& key, bool on) {
    store.Put(application, section, key, on ? "1" : "0");
  };
  put("ParsingOnAtConnect", flags.parsing_on_at_connect);
  put("TimeStamp", flags.time_stamp);
  put("BufferDumpingEnabled", flags.buffer_dumping);
  put("SaveVeskToDisk", false);  // a window log would write a file
  if (flags.all_channels) {
    for (Channel channel : kAllChannels) {
      put(std::string(ChannelName(channel)) + "Capture", true);
      put(std::string(ChannelName(channel)) + "Gag", true);
    }
  }
}

class FilterRoadRun {
 public:
  explicit FilterRoadRun(const ProfileFlags& flags)
      : plugin_(PluginEnvironment{[this] { return host_.CreateApplication(); }, store_,
                                  user_interface_, files_}) {
    StoreProfile(store_, flags);
    host_.SetPlugin(&plugin_);
    host_.DeclareSession(SessionDeclaration{kHandle, {}, {}, '#', ';'});
    plugin_.IzMUDPlugin_OpenThread(kHandle, "Korvath", "korvath.example", 4000);
    plugin_.IzMUDPlugin_OnConnect(kHandle);
  }

  void Command(std::uint8_t command) {
    switch (command) {
      case 0xFF:
        plugin_.IzMUDPlugin_plugCommand(kHandle, kOffCommand, "quiet", "");
        break;
      case 0xFE:
        plugin_.IzMUDPlugin_plugCommand(kHandle, kOnCommand, "quiet", "");
        break;
      case 0xFD:
        plugin_.IzMUDPlugin_OnConnect(kHandle);
        break;
      default:
        plugin_.IzMUDPlugin_OnDisconnect(kHandle);
        break;
    }
  }

  void Chunk(std::string_view chunk) {
    const SlotIndex index = plugin_.GetSessionSlot(kHandle);
    Check(index != kNoSlot, "the listed session has a slot");
    const SessionSlot& session = plugin_.slot(index);
    const bool unfiltered =
        !session.ParsingActive || (!session.PromptSeen && chunk.find('>') == chunk.npos);
    std::string expected;
    if (unfiltered) expected.assign(session.HeldBackText).append(chunk);
    const int writes_before = observer_.writes();

    std::string text(chunk);
    plugin_.IzMUDPlugin_MUDInput(kHandle, text);

    if (unfiltered) {
      Check(text == expected, "unfiltered, the host gets the held-back text and the chunk");
      Check(session.HeldBackText.empty(), "unfiltered, nothing is held back");
    }
    Check(session.HeldBackText.size() <= kHeldBackBound + chunk.size(),
          "the held-back text stays bounded");
    Check(observer_.writes() - writes_before <= 1, "at most one capture write per chunk");
  }

 private:
  CaptureObserver observer_;
  SimHost host_{observer_};
  MemorySettingsStore store_;
  RecordingUserInterface user_interface_{observer_};
  RecordingDumpFileWriter files_{observer_};
  VeskPlugin plugin_;
};

}  // namespace
}  // namespace vesk

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  vesk::FilterRoadRun run(
      vesk::ProfileFlags{(flags & 1) == 0, (flags & 2) != 0, (flags & 4) != 0, (flags & 8) != 0});
  std::size_t at = 1;
  while (at < size) {
    const std::uint8_t head = data[at++];
    if (head >= 0xFC) {
      run.Command(head);
      continue;
    }
    std::size_t length = head + 1u;
    if (head >= 0x80) {
      const std::size_t low = at < size ? data[at++] : 0;
      length = (((head & 0x7Fu) << 8) | low) + 1;
    }
    const std::size_t available = size - at < length ? size - at : length;
    run.Chunk(std::string_view(reinterpret_cast<const char*>(data + at), available));
    at += available;
  }
  return 0;
}
