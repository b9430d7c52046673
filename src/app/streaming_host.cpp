#include "app/streaming_host.h"

#include <filesystem>
#include <map>
#include <optional>
#include <utility>

#include "host/window_log.h"
#include "plugin/platform_error.h"
#include "plugin/plugin_constants.h"

namespace vesk {
namespace {

// What the view keeps of a session or window for as long as it lives: the
// plugin asks for the capture window with every chunk, and each of its
// wrappers refers to this instead of holding a copy.
struct PaneView {
  CallTarget target;
  std::optional<std::filesystem::path> log_file;  // its window log, when one is kept
};

class StreamingSession final : public HostSession {
 public:
  // `inner` is the host's own object, or null for a window, whose object is
  // made only when a call other than ShowText needs it: the plugin shows text
  // in its capture window with every chunk, and does nothing else there.
  StreamingSession(SimHost& host, std::unique_ptr<HostSession> inner, PaneView& pane,
                   const ShowTextSink& sink, const HostWarningSink& warn)
      : host_(host),
        inner_(std::move(inner)),
        target_(pane.target),
        sink_(sink),
        warn_(warn),
        log_file_(pane.log_file) {}

  void ShowText(const std::string& text, std::int32_t /*color*/) override {
    if (log_file_) {
      try {
        AppendToWindowLog(*log_file_, text);
      } catch (const HostError& error) {
        log_file_.reset();
        warn_(std::string(error.what()) + "; the window is no longer logged");
      }
    }
    sink_(target_, text);
  }
  std::int32_t SpecialChar(std::int32_t default_char) override {
    return inner().SpecialChar(default_char);
  }
  std::unique_ptr<HostSetting> MakeAlias(const std::string& name, const std::string& value,
                                         const std::string& class_name) override {
    return inner().MakeAlias(name, value, class_name);
  }
  std::int32_t Handle() override { return inner().Handle(); }
  std::unique_ptr<HostSetting> GetVariable(const std::string& name,
                                           const std::string& class_name) override {
    return inner().GetVariable(name, class_name);
  }
  void CallCommand(std::int32_t id, const std::vector<std::string>& params) override {
    inner().CallCommand(id, params);
    if (id == kLogWindowCommand && !params.empty()) {
      // The host has said so already when the file cannot be opened.
      const std::filesystem::path file = host_.LogPathOf(params.front());
      if (host_.IsProtected(file)) {
        log_file_.reset();
        return;
      }
      try {
        StartWindowLog(file);
        log_file_ = file;
      } catch (const HostError&) {
        log_file_.reset();
      }
    }
  }
  std::string CallFunction(std::int32_t id, const std::vector<std::string>& params) override {
    return inner().CallFunction(id, params);
  }

 private:
  HostSession& inner() {
    if (!inner_) inner_ = host_.WindowSession(target_.window);
    return *inner_;
  }

  SimHost& host_;
  std::unique_ptr<HostSession> inner_;
  const CallTarget& target_;
  const ShowTextSink& sink_;
  const HostWarningSink& warn_;
  std::optional<std::filesystem::path>& log_file_;
};

class StreamingApplication final : public HostApplication {
 public:
  StreamingApplication(SimHost& host, ShowTextSink sink, HostWarningSink warn)
      : host_(host),
        inner_(host.CreateApplication()),
        sink_(std::move(sink)),
        warn_(std::move(warn)) {}

  std::int32_t SessionCount() override { return inner_->SessionCount(); }
  std::unique_ptr<HostSession> Session(std::int32_t index) override {
    return Wrap(inner_->Session(index));
  }
  std::unique_ptr<HostSession> CurrentSession() override { return Wrap(inner_->CurrentSession()); }
  std::unique_ptr<HostSession> Window(const std::string& name) override {
    host_.OpenWindow(name);
    // The plugin asks for the same window with every chunk.
    if (last_window_ == nullptr || last_window_->first != name) {
      auto [found, added] = windows_.try_emplace(name);
      if (added) found->second.target = CallTarget::Window(name);
      last_window_ = &*found;
    }
    return std::make_unique<StreamingSession>(host_, nullptr, last_window_->second, sink_, warn_);
  }
  std::int32_t SessionID(std::int32_t handle) override { return inner_->SessionID(handle); }

 private:
  std::unique_ptr<HostSession> Wrap(std::unique_ptr<HostSession> session) {
    const std::int32_t handle = session->Handle();
    auto [found, added] = sessions_.try_emplace(handle);
    if (added) found->second.target = CallTarget::Session(handle);
    return std::make_unique<StreamingSession>(host_, std::move(session), found->second, sink_,
                                              warn_);
  }

  SimHost& host_;
  std::unique_ptr<HostApplication> inner_;
  ShowTextSink sink_;
  HostWarningSink warn_;
  // Never erased from, as the wrappers refer to them.
  std::map<std::string, PaneView> windows_;
  std::pair<const std::string, PaneView>* last_window_ = nullptr;
  std::map<std::int32_t, PaneView> sessions_;
};

}  // namespace

std::unique_ptr<HostApplication> MakeStreamingApplication(SimHost& host, ShowTextSink sink,
                                                          HostWarningSink warn) {
  return std::make_unique<StreamingApplication>(host, std::move(sink), std::move(warn));
}

}  // namespace vesk
