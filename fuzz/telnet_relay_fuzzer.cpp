// Runs arbitrary bytes from both peers through the telnet layer of one proxy
// session (the relay, its two parsers, the command queue and the plugin's
// filter behind it), and checks what must hold whatever the peers send: no
// crash or sanitizer report, the client's side never fails, a game's stream
// fails only where its compressed part was broken, nothing is parsed after
// it failed, and a compressed stream is inflated in bounded steps.
//
// Input: records of a command byte and, for bytes, a length byte and that
// many bytes (fewer at the end). Command byte % 8:
//   0, 1  game bytes, as they are or deflated while the game compresses
//   2     client bytes
//   3     the game starts compression: IAC WILL COMPRESS2 (the first time),
//         IAC SB COMPRESS2 IAC SE, then its bytes are deflated
//   4     the game ends its compressed stream (Z_FINISH)
//   5     game bytes deflated, one of them flipped (corruption)
//   6     the client sends IAC SB COMPRESS2 IAC SE, which it was never offered
//   7     the session ends: the waiting commands go out

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "filter/chunk_filter.h"
#include "host/doubles/memory_settings_store.h"
#include "host/doubles/recording_dump_file_writer.h"
#include "host/doubles/recording_user_interface.h"
#include "host/host_observer.h"
#include "host/sim_host.h"
#include "plugin/vesk_plugin.h"
#include "telnet/telnet_relay.h"

namespace vesk {
namespace {

constexpr std::int32_t kHandle = 1;
const std::string kWillCompress = "\xFF\xFB\x56";
const std::string kStartCompress = "\xFF\xFA\x56\xFF\xF0";
// What one read or step may give the client: its bytes or one step of
// inflated text, with the text the filter held back before, every 255
// doubled, the waiting commands and a whole subnegotiation.
constexpr std::size_t kStepOutputBound =
    4 * kInflateStep + 2 * kMaxHeldBackText + 2 * kMaxSubnegotiation + 2 * 65536;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "telnet layer invariant broken: %s\n", what);
  std::abort();
}

void Check(bool holds, const char* what) {
  if (!holds) Fail(what);
}

// The game's compressor, as a game runs it.
class Deflater {
 public:
  ~Deflater() { End(); }
  void Start() {
    End();
    stream_ = z_stream{};
    Check(deflateInit(&stream_, Z_BEST_SPEED) == Z_OK, "deflateInit");
    active_ = true;
  }
  bool active() const { return active_; }
  std::string Deflate(std::string_view bytes, int flush) {
    std::string out(deflateBound(&stream_, static_cast<uLong>(bytes.size())) + 64, '\0');
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream_.avail_in = static_cast<uInt>(bytes.size());
    stream_.next_out = reinterpret_cast<Bytef*>(out.data());
    stream_.avail_out = static_cast<uInt>(out.size());
    deflate(&stream_, flush);
    out.resize(out.size() - stream_.avail_out);
    if (flush == Z_FINISH) End();
    return out;
  }

 private:
  void End() {
    if (active_) deflateEnd(&stream_);
    active_ = false;
  }
  z_stream stream_{};
  bool active_ = false;
};

class Session final : public TelnetRelay::Host {
 public:
  Session()
      : plugin_(PluginEnvironment{[this] { return host_.CreateApplication(); }, store_,
                                  user_interface_, files_}) {
    host_.SetPlugin(&plugin_);
    host_.DeclareSession(SessionDeclaration{kHandle, {}, {}, '#', ';'});
    plugin_.IzMUDPlugin_OpenThread(kHandle, "Korvath", "korvath.example", 4000);
    plugin_.IzMUDPlugin_OnConnect(kHandle);
  }

  void FilterGameText(std::string& text) override { plugin_.IzMUDPlugin_MUDInput(kHandle, text); }
  std::string_view HeldBackText() override {
    return plugin_.slot(plugin_.GetSessionSlot(kHandle)).HeldBackText;
  }
  void TypedLine(const std::string& line) override { relay.SendLineToServer(line); }

  TelnetRelay relay{*this};

 private:
  HostObserver observer_;
  SimHost host_{observer_};
  MemorySettingsStore store_;
  RecordingUserInterface user_interface_{observer_};
  RecordingDumpFileWriter files_{observer_};
  VeskPlugin plugin_;
};

class Run {
 public:
  void Game(const std::string& bytes) {
    const bool was_failed = session_.relay.failure().has_value();
    session_.relay.FromServer(bytes);
    if (was_failed)
      Check(session_.relay.client_output().empty(), "nothing is read after a failure");
    Drain();
  }
  void Client(std::string_view bytes) {
    session_.relay.FromClient(bytes);
    Check(session_.relay.failure().has_value() == failed_,
          "the client's bytes never fail the session");
    Take();
  }
  void StartCompression() {
    if (deflater_.active()) Game(deflater_.Deflate({}, Z_FINISH));
    std::string start = offered_ ? "" : kWillCompress;
    offered_ = true;
    Game(start + kStartCompress);
    deflater_.Start();
  }
  void EndCompression() {
    if (deflater_.active()) Game(deflater_.Deflate({}, Z_FINISH));
  }
  void GameBytes(std::string_view bytes, bool corrupt) {
    if (!deflater_.active()) {
      // Plain bytes may start a compressed stream of their own, which the
      // plain bytes after them break.
      if (bytes.find('\xFF') != std::string_view::npos) broken_ = true;
      Game(std::string(bytes));
      return;
    }
    std::string deflated = deflater_.Deflate(bytes, Z_SYNC_FLUSH);
    if (corrupt && !deflated.empty()) {
      deflated[bytes.size() % deflated.size()] ^= static_cast<char>(0x5A);
      broken_ = true;
    }
    Game(deflated);
  }
  void End() {
    session_.relay.FlushCommands();
    Take();
  }

 private:
  // Reads every step the relay keeps, each bounded.
  void Drain() {
    Check(!session_.relay.failure() || broken_, "only a broken compressed stream fails");
    failed_ = session_.relay.failure().has_value();
    Take();
    for (std::size_t steps = 0; session_.relay.server_pending(); ++steps) {
      Check(steps < (std::size_t{1} << 20), "a kept read ends");
      session_.relay.ContinueFromServer();
      Take();
    }
  }
  void Take() {
    Check(session_.relay.client_output().size() <= kStepOutputBound,
          "one read or step gives the client bounded output");
    session_.relay.client_output().clear();
    session_.relay.server_output().clear();
  }

  Session session_;
  Deflater deflater_;
  bool offered_ = false;
  bool broken_ = false;  // the game's stream may have been broken
  bool failed_ = false;
};

}  // namespace
}  // namespace vesk

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vesk::Run run;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t at = 0;
  const auto take_bytes = [&]() {
    if (at >= input.size()) return std::string_view();
    const std::size_t length = static_cast<unsigned char>(input[at++]);
    const std::string_view bytes = input.substr(at, length);
    at += bytes.size();
    return bytes;
  };
  while (at < input.size()) {
    const auto command = static_cast<unsigned char>(input[at++]);
    switch (command % 8) {
      case 0:
      case 1:
        run.GameBytes(take_bytes(), false);
        break;
      case 2:
        run.Client(take_bytes());
        break;
      case 3:
        run.StartCompression();
        break;
      case 4:
        run.EndCompression();
        break;
      case 5:
        run.GameBytes(take_bytes(), true);
        break;
      case 6:
        run.Client("\xFF\xFA\x56\xFF\xF0");
        break;
      default:
        run.End();
        break;
    }
  }
  run.End();
  return 0;
}
