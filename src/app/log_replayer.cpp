#include "app/log_replayer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "app/input_error.h"
#include "app/line_counter.h"
#include "app/streaming_host.h"
#include "host/memory_settings_store.h"
#include "app/user_store.h"
#include "host/recording_dump_file_writer.h"
#include "host/recording_user_interface.h"
#include "host/sim_host.h"
#include "plugin/platform_error.h"
#include "plugin/plugin_constants.h"
#include "plugin/vesk_plugin.h"

namespace vesk {
namespace {

constexpr std::int32_t kSession = 1;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

LocalTime LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                   parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

void WriteAll(std::FILE* file, std::string_view text) {
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), file);
}

// The host's report of what the plugin did that is not window text: message
// boxes reach the user on the message stream.
class MessageReporter final : public HostObserver {
 public:
  explicit MessageReporter(std::FILE* messages) : messages_(messages) {}
  void OnMessageBox(const std::string& /*title*/, const std::string& text,
                    MessageIcon icon) override {
    std::fprintf(messages_, "vesk: %s: %s\n", icon == MessageIcon::Critical ? "error" : "message",
                 text.c_str());
  }
  void OnHostWarning(const std::string& warning) override {
    std::fprintf(messages_, "vesk: %s\n", warning.c_str());
  }

 private:
  std::FILE* messages_;
};

class LogReplay {
 public:
  LogReplay(const ReplayOptions& options, const LogReplayStreams& streams, std::FILE* capture)
      : streams_(streams),
        capture_(capture),
        reporter_(streams.messages),
        host_(reporter_),
        user_interface_(reporter_),
        files_(reporter_) {
    const std::string application(kDisplayName);
    for (const auto& [key, value] : options.settings)
      memory_store_.Put(application, "Default", key, value);
    if (options.profile) user_store_ = OpenUserStore(options, streams.messages);
    host_.SetClock(options.clock.value_or(LocalTimeNow()));
    host_.DeclareSession(SessionDeclaration{.handle = kSession, .profile = options.profile});
    plugin_ = std::make_unique<VeskPlugin>(PluginEnvironment{
        [this] {
          return MakeStreamingApplication(
              host_.CreateApplication(),
              [this](const CallTarget& target, const std::string& text) { Show(target, text); },
              [this](const std::string& warning) { reporter_.OnHostWarning(warning); });
        },
        user_store_ ? *user_store_ : static_cast<SettingsStore&>(memory_store_), user_interface_,
        files_});
    host_.SetPlugin(plugin_.get());
  }
  ~LogReplay() { host_.SetPlugin(nullptr); }
  LogReplay(const LogReplay&) = delete;
  LogReplay& operator=(const LogReplay&) = delete;

  void Open() {
    Event("OpenThread", [this] { plugin_->IzMUDPlugin_OpenThread(kSession, "replay", "", 0); });
    Event("OnConnect", [this] { plugin_->IzMUDPlugin_OnConnect(kSession); });
  }

  void Chunk(std::string& chunk) {
    summary_.bytes_in += chunk.size();
    lines_in_.Feed(chunk);
    // A failed event leaves the chunk as it came, and the host shows that.
    Event("MUDInput", [this, &chunk] { plugin_->IzMUDPlugin_MUDInput(kSession, chunk); });
    lines_shown_.Feed(chunk);
    WriteAll(streams_.output, chunk);
    // On a terminal each chunk shows at once, prompts without a line end
    // included; pipes and files keep the stream's buffering, which is faster.
    if (flush_each_chunk_) std::fflush(streams_.output);
  }

  void Close() {
    // The disconnect drops what the plugin still holds back; the summary says
    // how much of the log's end that was, since the main window never shows it.
    Event("held-back text", [this] {
      const SlotIndex index = plugin_->GetSessionSlot(kSession);
      if (index == kNoSlot) return;
      const std::string& held_back = plugin_->slot(index).HeldBackText;
      summary_.bytes_held_back = held_back.size();
      LineCounter lines;
      lines.Feed(held_back);
      summary_.lines_held_back = lines.count();
    });
    Event("OnDisconnect", [this] { plugin_->IzMUDPlugin_OnDisconnect(kSession); });
    Event("CloseThread", [this] { plugin_->IzMUDPlugin_CloseThread(kSession); });
  }

  ReplaySummary summary() const {
    ReplaySummary summary = summary_;
    summary.lines_in = lines_in_.count();
    summary.lines_shown = lines_shown_.count();
    return summary;
  }

 private:
  // The host's event boundary: a failure is reported and the replay goes on.
  template <typename Call>
  void Event(const char* name, Call call) {
    try {
      call();
    } catch (const PlatformError& error) {
      if (summary_.failed_events++ == 0) {
        std::fprintf(streams_.messages, "vesk: %s failed: %s\n", name, error.what());
      }
    }
  }

  void Show(const CallTarget& target, const std::string& text) {
    // The host shows each text as a line of its own.
    const char* line_end = text.ends_with('\n') ? "" : "\r\n";
    if (target.is_window) {
      std::size_t lines = 1;
      for (std::size_t at = text.find("\r\n"); at != std::string::npos;
           at = text.find("\r\n", at + 2)) {
        ++lines;
      }
      summary_.lines_captured += lines;
      WriteAll(capture_, text);
      WriteAll(capture_, line_end);
    } else {
      WriteAll(streams_.output, text);
      WriteAll(streams_.output, line_end);
    }
  }

  const LogReplayStreams& streams_;
  std::FILE* capture_;
  MessageReporter reporter_;
  SimHost host_;
  MemorySettingsStore memory_store_;
  std::unique_ptr<SettingsStore> user_store_;
  RecordingUserInterface user_interface_;
  RecordingDumpFileWriter files_;
  std::unique_ptr<VeskPlugin> plugin_;
  bool flush_each_chunk_ = isatty(fileno(streams_.output)) != 0;
  ReplaySummary summary_;
  LineCounter lines_in_;
  LineCounter lines_shown_;
};

std::optional<std::uint64_t> RegularFileSize(std::FILE* file) {
  struct stat status {};
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(status.st_size);
}

// Reads up to `size` bytes, fewer only at the end of the log.
std::size_t ReadChunk(std::FILE* file, std::string& chunk, std::size_t size) {
  chunk.resize(size);
  std::size_t filled = 0;
  while (filled < size) {
    const std::size_t got = std::fread(chunk.data() + filled, 1, size - filled, file);
    if (got == 0) break;
    filled += got;
  }
  chunk.resize(filled);
  return filled;
}

void CopyRest(std::FILE* from, std::FILE* to) {
  std::rewind(from);
  char block[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, from)) > 0) std::fwrite(block, 1, got, to);
}

}  // namespace

ReplaySummary ReplayLog(const ReplayOptions& options, const LogReplayStreams& streams) {
  const std::string& log_name = *options.log;
  File log_file;
  std::FILE* log = streams.input;
  if (log_name != "-") {
    struct stat status {};
    if (stat(log_name.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
      throw InputError(log_name + ": is a directory");
    }
    log_file.reset(std::fopen(log_name.c_str(), "rb"));
    if (!log_file) throw InputError(log_name + ": cannot open: " + std::strerror(errno));
    log = log_file.get();
  }
  File capture_file;
  if (options.capture) {
    capture_file.reset(std::fopen(options.capture->c_str(), "wb"));
    if (!capture_file) {
      throw InputError("--capture " + options.capture->string() +
                       ": cannot write: " + std::strerror(errno));
    }
  } else {
    // Held on disk, not in memory, until the main window's text is out.
    capture_file.reset(std::tmpfile());
    if (!capture_file)
      throw InputError(std::string("cannot create a temporary file: ") + std::strerror(errno));
  }

  LogReplay replay(options, streams, capture_file.get());
  ProgressBar progress(streams.messages, streams.terminal ? RegularFileSize(log) : std::nullopt);
  replay.Open();
  std::string chunk;
  std::uint64_t done = 0;
  while (ReadChunk(log, chunk, options.chunk_size) > 0) {
    done += chunk.size();
    replay.Chunk(chunk);
    progress.Update(done);
  }
  if (std::ferror(log)) {
    progress.Finish();
    throw InputError(log_name + ": cannot read: " + std::strerror(errno));
  }
  replay.Close();
  progress.Finish();
  if (!options.capture) {
    std::fputs(kCaptureHeading, streams.output);
    CopyRest(capture_file.get(), streams.output);
  }
  std::fflush(streams.output);
  return replay.summary();
}

}  // namespace vesk
