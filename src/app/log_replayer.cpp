#include "app/log_replayer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/chunk_reader.h"
#include "app/file_identity.h"
#include "app/input_error.h"
#include "app/line_counter.h"
#include "app/output_file.h"
#include "app/streaming_host.h"
#include "app/user_store.h"
#include "host/doubles/memory_settings_store.h"
#include "host/doubles/recording_dump_file_writer.h"
#include "host/doubles/recording_user_interface.h"
#include "host/host_clock.h"
#include "plugin/platform_error.h"
#include "plugin/plugin_constants.h"
#include "plugin/vesk_plugin.h"
#include "system/file_calls.h"

namespace vesk {
namespace {

constexpr std::int32_t kSession = 1;

// The lines of one text the capture window shows: one more than its CR LFs.
std::uint64_t CountLines(std::string_view text) {
  std::uint64_t lines = 1;
  for (std::size_t at = text.find("\r\n"); at != std::string_view::npos;
       at = text.find("\r\n", at + 2)) {
    ++lines;
  }
  return lines;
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
    ++warnings_;
    std::fprintf(messages_, "vesk: %s\n", warning.c_str());
  }
  std::uint64_t warnings() const { return warnings_; }

 private:
  std::FILE* messages_;
  std::uint64_t warnings_ = 0;
};

class LogReplay {
 public:
  LogReplay(const ReplayOptions& options, const LogReplayStreams& streams, OutputFile& output,
            OutputFile& capture)
      : streams_(streams),
        output_(output),
        capture_(capture),
        reporter_(streams.messages),
        host_([this](const CallTarget& target, const std::string& text,
                     std::string_view line_end) { Show(target, text, line_end); },
              [this](const std::string& warning) { reporter_.OnHostWarning(warning); }),
        user_interface_(reporter_),
        files_(reporter_),
        count_lines_(WantsSummary(options, streams)),
        release_at_end_(options.release_at_end) {
    const std::string application(kDisplayName);
    for (const auto& [key, value] : options.settings)
      memory_store_.Put(application, "Default", key, value);
    if (options.profile) user_store_ = OpenUserStore(options, streams.messages);
    HostModel& model = host_.model();
    model.SetClock(options.clock.value_or(LocalTimeNow()));
    if (options.log_dir) model.SetLogFolder(*options.log_dir);
    if (*options.log != "-") model.ProtectFile(*options.log);
    if (options.profile) model.ProtectFile(UserStoreFile(options));
    // A window log must not append to a file that gets the run's other text.
    if (!capture.target().empty()) model.ProtectFile(capture.target(), "an output");
    if (const auto identity = IdentityOf(streams.output); identity && identity->regular) {
      if (const auto path = PathOf(streams.output)) model.ProtectFile(*path, "an output");
    }
    model.DeclareSession(SessionDeclaration{.handle = kSession, .profile = options.profile});
    plugin_ = std::make_unique<VeskPlugin>(
        PluginEnvironment{[this] { return host_.model().CreateApplication(); },
                          user_store_ ? *user_store_ : static_cast<SettingsStore&>(memory_store_),
                          user_interface_, files_});
  }
  LogReplay(const LogReplay&) = delete;
  LogReplay& operator=(const LogReplay&) = delete;

  void Open() {
    Event("OpenThread", [this] { plugin_->IzMUDPlugin_OpenThread(kSession, "replay", "", 0); });
    Event("OnConnect", [this] { plugin_->IzMUDPlugin_OnConnect(kSession); });
  }

  void Chunk(std::string& chunk) {
    summary_.bytes_in += chunk.size();
    if (count_lines_) lines_in_.Feed(chunk);
    // A failed event leaves the chunk as it came, and the host shows that.
    Event("MUDInput", [this, &chunk] { plugin_->IzMUDPlugin_MUDInput(kSession, chunk); });
    output_.Write(chunk);
    // On a terminal each chunk shows at once, prompts without a line end
    // included; pipes and files get large blocks, which is faster.
    if (flush_each_chunk_) output_.Flush();
    // Counted once written, so that the summary never claims a line that a
    // failed write lost.
    if (count_lines_) lines_shown_.Feed(chunk);
  }

  void Close() {
    if (release_at_end_) {
      std::string released;
      Event("ReleaseHeldBackText", [this, &released] {
        plugin_->IzMUDPlugin_ReleaseHeldBackText(kSession, ReleaseKind::kEnd, released);
      });
      output_.Write(released);
      if (count_lines_) lines_shown_.Feed(released);
    }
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
    summary.window_log_failures = reporter_.warnings();
    for (const auto& log : host_.model().window_logs()) summary.window_logs.push_back(log.string());
    return summary;
  }

 private:
  // The host's event boundary: a failure is reported (the first of each
  // event) and the replay goes on.
  template <typename Call>
  void Event(const char* name, Call call) {
    try {
      call();
    } catch (const PlatformError& error) {
      ++summary_.failed_events;
      if (reported_.insert(name).second) {
        std::fprintf(streams_.messages, "vesk: %s failed: %s\n", name, error.what());
      }
    }
  }

  void Show(const CallTarget& target, const std::string& text, std::string_view line_end) {
    if (target.is_window) {
      capture_.Write(text, line_end);
      if (count_lines_) summary_.lines_captured += CountLines(text);
    } else {
      output_.Write(text, line_end);
    }
  }

  const LogReplayStreams& streams_;
  OutputFile& output_;
  OutputFile& capture_;
  MessageReporter reporter_;
  StreamingHost host_;
  MemorySettingsStore memory_store_;
  std::unique_ptr<SettingsStore> user_store_;
  RecordingUserInterface user_interface_;
  RecordingDumpFileWriter files_;
  std::unique_ptr<VeskPlugin> plugin_;
  bool flush_each_chunk_ = ::isatty(streams_.output) != 0;
  // Lines are counted only for a summary that is shown: every byte of the
  // log, of the main window and of the capture window passes a counter.
  bool count_lines_ = false;
  bool release_at_end_ = false;
  ReplaySummary summary_;
  std::set<std::string> reported_;
  LineCounter lines_in_;
  LineCounter lines_shown_;
};

std::optional<std::uint64_t> RegularFileSize(int descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(status.st_size);
}

// The files a log replay reads, which no output may overwrite.
std::vector<InputFile> InputsOf(const ReplayOptions& options, int log, const std::string& name) {
  std::vector<InputFile> inputs;
  if (const auto identity = IdentityOf(log)) inputs.push_back({name, *identity});
  if (options.profile) {
    const std::filesystem::path file = UserStoreFile(options);
    if (const auto identity = IdentityOf(file)) {
      inputs.push_back({"the settings file " + file.string(), *identity});
    }
  }
  return inputs;
}

void CheckLogFolder(const ReplayOptions& options) {
  if (!options.log_dir) return;
  std::error_code code;
  if (!std::filesystem::is_directory(*options.log_dir, code)) {
    throw InputError("--log-dir " + options.log_dir->string() + ": is not a folder");
  }
}

// The log, open for reading: standard input for "-".
struct OpenLog {
  LogFile file;
  int descriptor = -1;
  std::string name;  // in messages: "the log NAME" or "standard input"
};

OpenLog OpenTheLog(const std::string& log_name, int standard_input) {
  OpenLog log;
  if (log_name == "-") {
    log.descriptor = standard_input;
    log.name = "standard input";
    return log;
  }
  std::error_code error;
  if (std::filesystem::is_directory(log_name, error)) {
    throw InputError(log_name + ": is a directory");
  }
  log.file = LogFile(OpenToRead(log_name, error));
  if (log.file.descriptor() < 0) {
    throw InputError(log_name + ": cannot open: " + error.message());
  }
  log.descriptor = log.file.descriptor();
  log.name = "the log " + log_name;
  return log;
}

// Standard output is opened by the shell before the command starts, so it
// can only be refused; "> LOG" has emptied the log already, ">> LOG" would
// feed the replay its own output. A regular file there joins the inputs,
// which the capture file must not replace.
void CheckStandardOutput(int descriptor, std::vector<InputFile>& inputs) {
  const auto standard_output = IdentityOf(descriptor);
  if (!standard_output || !standard_output->regular) return;
  for (const InputFile& input : inputs) {
    if (input.identity == *standard_output) {
      throw InputError("standard output is the same file as " + input.name);
    }
  }
  inputs.push_back({"standard output", *standard_output});
}

}  // namespace

ReplaySummary ReplayLog(const ReplayOptions& options, const LogReplayStreams& streams) {
  const OpenLog log = OpenTheLog(*options.log, streams.input);
  CheckLogFolder(options);
  std::vector<InputFile> inputs = InputsOf(options, log.descriptor, log.name);
  CheckStandardOutput(streams.output, inputs);
  OutputFile output = OutputFile::OnDescriptor(streams.output, "standard output");
  OutputFile capture =
      options.capture
          ? OutputFile::Create(*options.capture, "--capture " + options.capture->string(), inputs)
          // Held on disk, not in memory, until the main window's text is out.
          : OutputFile::Scratch("the capture window's temporary file");

  ReplaySummary summary;
  {
    LogReplay replay(options, streams, output, capture);
    ProgressBar progress(streams.messages,
                         streams.terminal ? RegularFileSize(log.descriptor) : std::nullopt);
    replay.Open();
    ChunkReader reader(log.descriptor, *options.log == "-" ? log.name : *options.log,
                       options.chunk_size);
    std::string chunk;
    std::uint64_t done = 0;
    try {
      while (reader.Next(chunk)) {
        done += chunk.size();
        replay.Chunk(chunk);
        progress.Update(done);
      }
    } catch (...) {
      progress.Finish();
      throw;
    }
    replay.Close();
    progress.Finish();
    summary = replay.summary();
  }
  if (!options.capture) {
    output.Write(kCaptureHeading);
    capture.CopyTo(output);
  }
  // The main window first: a capture file is replaced only when all of the
  // replay's output has been delivered.
  output.Commit();
  capture.Commit();
  return summary;
}

}  // namespace vesk
