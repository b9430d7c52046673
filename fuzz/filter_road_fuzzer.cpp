// Runs arbitrary game output through the whole filter road of a VeskPlugin in
// the simulated host, in chunks, for two sessions and with switches chosen by
// the input, and checks what must hold whatever the game sends: every chunk
// the filter takes comes out as the step-by-step road of prompt blocks,
// block filter and tail filter gives it (output, capture window, held-back
// text and line flags, the release of long held-back text included), so
// does every release of held-back text that a host asks for when the game
// pauses or ends, and every typed line is recorded as the echo state of its
// connection says. Never touches the disk.
//
// Input: one byte of profile flags, then records. A record is a command byte
// (0xFF veskoff, 0xFE veskon, 0xFD connect, 0xFC disconnect, 0xFB the other
// session), a typed line (0xFA, a length byte, that many bytes), a repeat
// (0xF9, a count byte: the last chunk again 16 times per count and one, up
// to kMaxRepeatedBytes in all), a release (0xF8, a byte whose value modulo
// 4 is the kind: pause, prompt end, long pause, end) or a chunk: a length
// byte below 0x80 gives 1 to 128 bytes, one from 0x80 to 0xF7 takes a
// second byte for up to 30720 bytes; the chunk's bytes follow (fewer at the
// end).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "filter/chunk_filter.h"
#include "filter/colour_codes.h"
#include "filter/echo_state.h"
#include "host/doubles/memory_settings_store.h"
#include "host/doubles/recording_dump_file_writer.h"
#include "host/doubles/recording_user_interface.h"
#include "host/host_observer.h"
#include "host/sim_host.h"
#include "host/time_pattern.h"
#include "plugin/channel.h"
#include "plugin/debug_buffer.h"
#include "plugin/plugin_constants.h"
#include "plugin/release_kind.h"
#include "plugin/vesk_plugin.h"
#include "settings/persistence.h"
#include "support/step_by_step_road.h"

namespace vesk {
namespace {

constexpr std::array<std::int32_t, 2> kHandles = {1, 2};
// Repeats stop here, so that a short input can fill the held-back text to
// its bound and beyond, but no input runs for long on a linear filter.
constexpr std::size_t kMaxRepeatedBytes = 1u << 20;
// The step-by-step road searches the rest of the text again for each
// prompt; beyond this many characters searched per input it is not run,
// so that the time limit finds slowness of the filter, not of the model.
// A character searched costs the model some 45 instructions, so this keeps
// it well under a second in the sanitized fuzzing build.
constexpr std::size_t kModelBudget = 8u << 20;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "filter road invariant broken: %s\n", what);
  std::abort();
}

void Check(bool holds, const char* what) {
  if (!holds) Fail(what);
}

// Keeps the capture window's writes of the current chunk and checks their
// form.
class CaptureObserver final : public HostObserver {
 public:
  void OnShowText(const CallTarget& target, const std::string& text,
                  std::int32_t /*color*/) override {
    if (!target.is_window || target.window != kCaptureWindowName) return;
    ++writes_;
    last_write_ = text;
    Check(text.starts_with(kColourReset), "a capture write starts with the colour reset");
    Check(!text.ends_with("\r\n"), "a capture write does not end in CR LF");
  }
  void StartChunk() {
    writes_ = 0;
    last_write_.clear();
  }
  int writes() const { return writes_; }
  const std::string& last_write() const { return last_write_; }

 private:
  int writes_ = 0;
  std::string last_write_;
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

// The echo state of a connection as the telnet commands in all of its text
// so far say: the last IAC WILL ECHO or IAC WONT ECHO decides.
struct EchoModel {
  bool echo_off = false;
  std::string last_two;  // of the connection's text

  void Read(std::string_view chunk) {
    const std::string text = last_two + std::string(chunk);
    for (std::size_t at = text.find('\xFF'); at != std::string::npos;
         at = text.find('\xFF', at + 1)) {
      const std::string_view command = std::string_view(text).substr(at, 3);
      if (command == kIacWillEcho) echo_off = true;
      if (command == kIacWontEcho) echo_off = false;
    }
    last_two = text.substr(text.size() < 2 ? 0 : text.size() - 2);
  }
};

class FilterRoadRun {
 public:
  explicit FilterRoadRun(const ProfileFlags& flags)
      : plugin_(PluginEnvironment{[this] { return host_.CreateApplication(); }, store_,
                                  user_interface_, files_}) {
    StoreProfile(store_, flags);
    host_.SetPlugin(&plugin_);
    for (const std::int32_t handle : kHandles) {
      host_.DeclareSession(SessionDeclaration{handle, {}, {}, '#', ';'});
      plugin_.IzMUDPlugin_OpenThread(handle, "Korvath", "korvath.example", 4000);
      Connect(handle);
    }
  }

  void SwitchSession() { current_ = 1 - current_; }

  void Command(std::uint8_t command) {
    const std::int32_t handle = kHandles[current_];
    switch (command) {
      case 0xFF:
        plugin_.IzMUDPlugin_plugCommand(handle, kOffCommand, "quiet", "");
        break;
      case 0xFE:
        plugin_.IzMUDPlugin_plugCommand(handle, kOnCommand, "quiet", "");
        break;
      case 0xFD:
        Connect(handle);
        break;
      default:
        plugin_.IzMUDPlugin_OnDisconnect(handle);
        break;
    }
  }

  void TypedLine(std::string_view line) {
    SessionSlot& session = Session();
    std::string typed(line);
    bool send = true;
    plugin_.IzMUDPlugin_UserInput(kHandles[current_], typed, send);
    Check(typed == line && send, "a typed line is left as it was");
    std::string record;
    AppendDebugText(record, 'u', echo_[current_].echo_off ? kHiddenInput : line);
    Check(session.DebugText.ends_with(record),
          "a typed line is recorded, hidden while the server hides the echo");
  }

  void Chunk(std::string_view chunk) {
    SessionSlot& session = Session();
    const bool unfiltered =
        !session.ParsingActive || (!session.PromptSeen && chunk.find('>') == chunk.npos);
    std::string expected_unfiltered;
    if (unfiltered) expected_unfiltered.assign(session.HeldBackText).append(chunk);
    // The step-by-step road from the state the filter starts the chunk in.
    RoadOutcome expected;
    const bool modelled = !unfiltered && StepByStep(session, chunk, expected);
    observer_.StartChunk();

    std::string text(chunk);
    plugin_.IzMUDPlugin_MUDInput(kHandles[current_], text);
    echo_[current_].Read(chunk);

    if (unfiltered) {
      Check(text == expected_unfiltered,
            "unfiltered, the host gets the held-back text and the chunk");
      Check(session.HeldBackText.empty(), "unfiltered, nothing is held back");
    }
    if (modelled) {
      Check(text == expected.output, "the host gets what the step-by-step road shows");
      Check(session.HeldBackText == expected.held,
            "the held-back text is what the step-by-step road holds back");
      Check(session.VisibleLineSincePrompt == expected.visible &&
                session.LineSincePrompt == expected.line,
            "the line flags are those of the step-by-step road");
      CheckCaptureWrite(expected.captured);
    }
    Check(session.EchoOff == echo_[current_].echo_off,
          "the echo state follows the connection's last echo command");
    Check(session.HeldBackText.size() <= kMaxHeldBackText + chunk.size(),
          "the held-back text stays bounded");
    Check(observer_.writes() <= 1, "at most one capture write per chunk");
  }

  void Release(ReleaseKind kind) {
    SessionSlot& session = Session();
    RoadOutcome expected;
    if (!session.ParsingActive || !session.PromptSeen) {
      expected.output = session.HeldBackText;  // shown as it is
    } else {
      // From the state the filter is in, which is the road's as the checks
      // of every chunk hold.
      expected = StepByStepRelease(kind, session.HeldBackText, ModelSlot(session), Stamp());
    }
    observer_.StartChunk();
    std::string text;
    plugin_.IzMUDPlugin_ReleaseHeldBackText(kHandles[current_], kind, text);
    Check(text == expected.output, "the host gets what the release of the held-back text shows");
    Check(session.HeldBackText == expected.held, "a release leaves what the road leaves");
    if (session.ParsingActive && session.PromptSeen) {
      Check(session.VisibleLineSincePrompt == expected.visible &&
                session.LineSincePrompt == expected.line,
            "a release leaves the line flags as the road does");
    }
    CheckCaptureWrite(expected.captured);
    if (kind == ReleaseKind::kEnd) Check(session.HeldBackText.empty(), "the end leaves nothing");
    if (kind == ReleaseKind::kLongPause) {
      const std::string plain = StripColourCodes(session.HeldBackText);
      Check(plain.find_first_not_of(" \r\n") == std::string::npos,
            "a long pause leaves only lines that show no more than blanks");
    }
  }

 private:
  SessionSlot& Session() {
    const SlotIndex index = plugin_.GetSessionSlot(kHandles[current_]);
    Check(index != kNoSlot, "the listed session has a slot");
    return plugin_.slot(index);
  }

  void Connect(std::int32_t handle) {
    plugin_.IzMUDPlugin_OnConnect(handle);
    echo_[handle == kHandles[0] ? 0 : 1] = EchoModel{};
  }

  void CheckCaptureWrite(const std::string& captured) {
    if (captured.empty()) {
      Check(observer_.writes() == 0, "nothing captured, nothing written to the capture window");
    } else {
      const std::string shown = std::string(kColourReset) + captured.substr(0, captured.size() - 2);
      Check(observer_.writes() == 1 && observer_.last_write() == shown,
            "the capture window gets what the step-by-step road captures, in one write");
    }
  }

  static SessionSlot ModelSlot(const SessionSlot& session) {
    SessionSlot slot;
    slot.Settings = session.Settings;
    slot.VisibleLineSincePrompt = session.VisibleLineSincePrompt;
    slot.LineSincePrompt = session.LineSincePrompt;
    return slot;
  }

  TimeStampSource Stamp() {
    return [this](const std::string& pattern) { return FormatTimePattern(pattern, host_.clock()); };
  }

  // The step-by-step road from the state the filter starts the chunk in.
  // False when the model's budget is spent.
  bool StepByStep(const SessionSlot& session, std::string_view chunk, RoadOutcome& outcome) {
    std::optional<RoadOutcome> road = vesk::StepByStep(session.HeldBackText + std::string(chunk),
                                                       ModelSlot(session), Stamp(), model_budget_);
    if (!road) return false;
    outcome = std::move(*road);
    return true;
  }

  CaptureObserver observer_;
  SimHost host_{observer_};
  MemorySettingsStore store_;
  RecordingUserInterface user_interface_{observer_};
  RecordingDumpFileWriter files_{observer_};
  VeskPlugin plugin_;
  std::size_t current_ = 0;
  std::array<EchoModel, 2> echo_;
  std::size_t model_budget_ = kModelBudget;
};

}  // namespace
}  // namespace vesk

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  vesk::FilterRoadRun run(
      vesk::ProfileFlags{(flags & 1) == 0, (flags & 2) != 0, (flags & 4) != 0, (flags & 8) != 0});
  const auto text_at = [data](std::size_t at, std::size_t length) {
    return std::string_view(reinterpret_cast<const char*>(data + at), length);
  };
  std::string_view last_chunk;
  std::size_t repeated = 0;
  std::size_t at = 1;
  while (at < size) {
    const std::uint8_t head = data[at++];
    if (head >= 0xFC) {
      run.Command(head);
      continue;
    }
    if (head == 0xFB) {
      run.SwitchSession();
      continue;
    }
    if (head == 0xF8) {
      const std::size_t kind = at < size ? data[at++] : 0;
      run.Release(static_cast<vesk::ReleaseKind>(kind % vesk::kReleaseKindNames.size()));
      continue;
    }
    if (head == 0xFA || head == 0xF9) {
      const std::size_t count = at < size ? data[at++] : 0;
      if (head == 0xFA) {
        const std::size_t length = std::min(count, size - at);
        run.TypedLine(text_at(at, length));
        at += length;
        continue;
      }
      for (std::size_t i = 0; i < (count + 1) * 16 && !last_chunk.empty() &&
                              repeated + last_chunk.size() <= vesk::kMaxRepeatedBytes;
           ++i) {
        repeated += last_chunk.size();
        run.Chunk(last_chunk);
      }
      continue;
    }
    std::size_t length = head + 1u;
    if (head >= 0x80) {
      const std::size_t low = at < size ? data[at++] : 0;
      length = (((head & 0x7Fu) << 8) | low) + 1;
    }
    const std::size_t available = std::min(length, size - at);
    last_chunk = text_at(at, available);
    run.Chunk(last_chunk);
    at += available;
  }
  return 0;
}
