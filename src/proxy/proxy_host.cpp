#include "proxy/proxy_host.h"

#include "host/command_path.h"
#include "host/host_clock.h"
#include "host/host_functions.h"
#include "host/window_log.h"
#include "plugin/platform_error.h"
#include "plugin/plugin_constants.h"
#include "plugin/vesk_plugin.h"
#include "proxy/capture_recorder.h"
#include "proxy/proxy_user_interface.h"
#include "telnet/client_text.h"

namespace vesk {

// A session or a window as the plugin holds it for the length of one call.
class ProxyHostSession final : public HostSession {
 public:
  ProxyHostSession(ProxyHost& host, std::int32_t handle, std::string window)
      : host_(host), handle_(handle), window_(std::move(window)) {}

  void ShowText(const std::string& text, std::int32_t color) override {
    if (!window_.empty()) {
      host_.ShowInWindow(window_, text);
    } else if (ProxyHost::SessionRecord* session = host_.FindSession(handle_)) {
      session->relay->ShowToClient(
          FormatShownText(text, color, session->relay->client_speaks_mxp()));
    }
  }
  std::int32_t SpecialChar(std::int32_t default_char) override {
    if (default_char == '#') return static_cast<unsigned char>(host_.config_.command_char);
    if (default_char == ';') return static_cast<unsigned char>(host_.config_.separator);
    return default_char;
  }
  std::unique_ptr<HostSetting> MakeAlias(const std::string& name, const std::string& value,
                                         const std::string& /*class_name*/) override {
    if (ProxyHost::SessionRecord* session = host_.FindSession(handle_)) {
      session->aliases[name] = value;
    }
    return std::make_unique<Setting>(value);
  }
  std::int32_t Handle() override { return handle_; }
  std::unique_ptr<HostSetting> GetVariable(const std::string& name,
                                           const std::string& class_name) override {
    if (!window_.empty() || name != "Profile" || class_name != kHostClassName) return nullptr;
    if (!host_.config_.profile) return nullptr;
    return std::make_unique<Setting>(*host_.config_.profile);
  }
  void CallCommand(std::int32_t id, const std::vector<std::string>& params) override {
    if (id == kLogWindowCommand && !params.empty() && !window_.empty()) {
      host_.StartWindowLogging(window_, params.front());
    }
  }
  std::string CallFunction(std::int32_t id, const std::vector<std::string>& params) override {
    return CallHostFunction(id, params, LocalTimeNow());
  }

 private:
  class Setting final : public HostSetting {
   public:
    explicit Setting(std::string value) : value_(std::move(value)) {}
    std::string Value() override { return value_; }

   private:
    std::string value_;
  };

  ProxyHost& host_;
  std::int32_t handle_;
  std::string window_;  // empty for a session
};

class ProxyHostApplication final : public HostApplication {
 public:
  explicit ProxyHostApplication(ProxyHost& host) : host_(host) {}

  std::int32_t SessionCount() override { return static_cast<std::int32_t>(host_.listed_.size()); }
  std::unique_ptr<HostSession> Session(std::int32_t index) override {
    if (index < 0 || static_cast<std::size_t>(index) >= host_.listed_.size()) {
      throw HostError("no session at index " + std::to_string(index));
    }
    return host_.SessionObject(host_.listed_[static_cast<std::size_t>(index)]);
  }
  std::unique_ptr<HostSession> CurrentSession() override {
    if (host_.current_ != 0) return host_.SessionObject(host_.current_);
    if (host_.listed_.empty()) throw HostError("there is no current session");
    return host_.SessionObject(host_.listed_.back());
  }
  std::unique_ptr<HostSession> Window(const std::string& name) override {
    host_.windows_.try_emplace(name);
    return std::make_unique<ProxyHostSession>(host_, 0, name);
  }
  std::int32_t SessionID(std::int32_t handle) override { return handle; }

 private:
  ProxyHost& host_;
};

// A typed line's way through the host's command path.
class ProxyCommandLineSession final : public CommandLineSession {
 public:
  ProxyCommandLineSession(ProxyHost& host, std::int32_t handle) : host_(host), handle_(handle) {}

  char CommandChar() override { return host_.config_.command_char; }
  char Separator() override { return host_.config_.separator; }
  const std::string* FindAlias(const std::string& name) override {
    ProxyHost::SessionRecord* session = host_.FindSession(handle_);
    if (session == nullptr) return nullptr;
    const auto alias = session->aliases.find(name);
    return alias == session->aliases.end() ? nullptr : &alias->second;
  }
  void Say(const std::string& text) override {
    if (ProxyHost::SessionRecord* session = host_.FindSession(handle_)) {
      session->relay->ShowLineToClient(text);
    }
  }
  void SendToMud(std::string_view part) override {
    if (ProxyHost::SessionRecord* session = host_.FindSession(handle_)) {
      session->relay->SendLineToServer(part);
    }
  }
  void RunPluginCommand(std::int32_t com_id, const std::string& com_str) override {
    host_.RunPluginCommand(handle_, com_id, com_str);
  }
  void UnknownCommand(std::string_view command) override {
    // Not the proxy's: the game (or the player's own client) may know it.
    SendToMud(std::string(1, CommandChar()) + std::string(command));
  }

 private:
  ProxyHost& host_;
  std::int32_t handle_;
};

ProxyHost::ProxyHost(ProxyHostConfig config, SettingsStore& store, UserInterface& user_interface,
                     DumpFileWriter& files, Reporter report)
    : config_(std::move(config)), report_(std::move(report)) {
  user_interface_ = std::make_unique<ProxyUserInterface>(
      user_interface, [this](const std::string& text) { TellClient(current_, text); },
      [this](const std::string& line) {
        report_("session " + std::to_string(current_) + ": " + line);
      },
      ProxyDisplayUse{config_.message_windows, config_.dialog_shown, config_.no_dialog_reason});
  plugin_ = std::make_unique<VeskPlugin>(
      PluginEnvironment{[this] { return std::make_unique<ProxyHostApplication>(*this); }, store,
                        *user_interface_, files});
}

ProxyHost::~ProxyHost() {
  // The plugin outlives the recorder that it would tell.
  if (plugin_) plugin_->SetCaptureObserver(nullptr);
}

void ProxyHost::SetCapturedLineSink(CapturedLineSink* sink) {
  plugin_->SetCaptureObserver(nullptr);
  recorder_.reset();
  line_sink_ = sink;
  if (sink == nullptr) return;
  recorder_ = std::make_unique<CaptureRecorder>(*sink, SystemTimeMs);
  plugin_->SetCaptureObserver(recorder_.get());
}

template <typename Call>
void ProxyHost::Event(std::int32_t handle, const char* name, Call call) {
  if (observe_) observe_(handle, name);
  const std::int32_t outer = current_;
  current_ = handle;
  ++depth_;
  try {
    call();
  } catch (const PlatformError& error) {
    // The host is the event's boundary: the failure is told, the session
    // goes on.
    const std::string message = std::string(name) + " failed: " + error.what();
    report_("session " + std::to_string(handle) + ": " + message);
    TellClient(handle, "vesk proxy: " + message);
  }
  --depth_;
  current_ = outer;
  if (depth_ == 0 && on_idle_) on_idle_();
}

std::int32_t ProxyHost::OpenSession(TelnetRelay& relay, const std::string& name,
                                    const std::string& game_host, std::int32_t game_port) {
  const std::int32_t handle = next_handle_++;
  sessions_[handle].relay = &relay;
  listed_.push_back(handle);
  if (line_sink_ != nullptr) line_sink_->SessionOpened(handle);
  Event(handle, "OpenThread",
        [&] { plugin_->IzMUDPlugin_OpenThread(handle, name, game_host, game_port); });
  return handle;
}

void ProxyHost::Connected(std::int32_t handle) {
  Event(handle, "OnConnect", [&] { plugin_->IzMUDPlugin_OnConnect(handle); });
}

void ProxyHost::GameText(std::int32_t handle, std::string& text) {
  Event(handle, "MUDInput", [&] { plugin_->IzMUDPlugin_MUDInput(handle, text); });
  if (recorder_) recorder_->Discard();
}

void ProxyHost::ReleaseGameText(std::int32_t handle, ReleaseKind kind, std::string& text) {
  Event(handle, "ReleaseHeldBackText",
        [&] { plugin_->IzMUDPlugin_ReleaseHeldBackText(handle, kind, text); });
}

void ProxyHost::TypedLine(std::int32_t handle, const std::string& line, bool hidden) {
  Event(handle, "UserInput", [&] {
    std::string typed = line;
    bool send = true;
    {
      // The plugin knows the echo from the game's text, which may have given
      // the echo back before this line, typed while it was hidden, came.
      SessionSlot* const session = hidden ? FindSlot(handle) : nullptr;
      const bool echo_off = session != nullptr && session->EchoOff;
      if (session != nullptr) session->EchoOff = true;
      plugin_->IzMUDPlugin_UserInput(handle, typed, send);
      if (session != nullptr) session->EchoOff = echo_off;
    }
    if (!send) return;
    if (!config_.split_every_line && !AddressedToPlugin(handle, typed)) {
      // A line for the game reaches it as it was typed: a ";" in what is
      // said is no separator there.
      if (SessionRecord* session = FindSession(handle)) session->relay->SendLineToServer(typed);
      return;
    }
    ProxyCommandLineSession session(*this, handle);
    RunCommandLine(session, config_.commands, typed);
  });
}

void ProxyHost::Disconnected(std::int32_t handle) {
  Event(handle, "OnDisconnect", [&] { plugin_->IzMUDPlugin_OnDisconnect(handle); });
}

void ProxyHost::CloseSession(std::int32_t handle) {
  Event(handle, "CloseThread", [&] { plugin_->IzMUDPlugin_CloseThread(handle); });
  std::erase(listed_, handle);
  sessions_.erase(handle);
  if (line_sink_ != nullptr) line_sink_->SessionClosed(handle);
}

void ProxyHost::RunPluginCommand(std::int32_t handle, std::int32_t com_id,
                                 const std::string& com_str) {
  // Each plugin command is an event boundary of its own: a failed one is
  // told, and the rest of the command line still runs.
  try {
    plugin_->IzMUDPlugin_plugCommand(handle, com_id, com_str, "");
  } catch (const PlatformError& error) {
    const std::string message = std::string("plugCommand failed: ") + error.what();
    report_("session " + std::to_string(handle) + ": " + message);
    TellClient(handle, "vesk proxy: " + message);
  }
}

bool ProxyHost::AddressedToPlugin(std::int32_t handle, std::string_view line) {
  if (const SessionRecord* session = FindSession(handle);
      session != nullptr && session->aliases.contains(std::string(line))) {
    return true;
  }
  if (!line.starts_with(config_.command_char)) return false;
  const std::string_view command = line.substr(1);
  const std::string_view word =
      command.substr(0, command.find_first_of(std::string{' ', config_.separator}));
  return !word.empty() && config_.commands.Find(word).has_value();
}

std::string_view ProxyHost::HeldBackText(std::int32_t handle) const {
  const VeskPlugin& plugin = *plugin_;
  for (SlotIndex index = 0; index < plugin.SlotsInUse(); ++index) {
    const SessionSlot& slot = plugin.slot(index);
    if (slot.InUse && slot.SessionKey == handle) return slot.HeldBackText;
  }
  return {};
}

SessionSlot* ProxyHost::FindSlot(std::int32_t handle) {
  VeskPlugin& plugin = *plugin_;
  for (SlotIndex index = 0; index < plugin.SlotsInUse(); ++index) {
    SessionSlot& slot = plugin.slot(index);
    if (slot.InUse && slot.SessionKey == handle) return &slot;
  }
  return nullptr;
}

void ProxyHost::TellClient(std::int32_t handle, const std::string& text) {
  if (SessionRecord* session = FindSession(handle)) session->relay->ShowLineToClient(text);
}

ProxyHost::SessionRecord* ProxyHost::FindSession(std::int32_t handle) {
  const auto found = sessions_.find(handle);
  return found == sessions_.end() ? nullptr : &found->second;
}

std::unique_ptr<HostSession> ProxyHost::SessionObject(std::int32_t handle) {
  return std::make_unique<ProxyHostSession>(*this, handle, std::string());
}

void ProxyHost::ShowInWindow(const std::string& name, const std::string& text) {
  WindowRecord& window = windows_[name];
  if (const auto warning = LogWindowText(window.log_file, text)) report_(*warning);
  if (name != kCaptureWindowName) return;
  if (capture_) capture_(text.ends_with('\n') ? text : text + "\r\n");
  if (recorder_) recorder_->Shown();
}

void ProxyHost::StartWindowLogging(const std::string& name, const std::string& file_name) {
  std::filesystem::path path = HostFilePath(file_name);
  if (path.is_relative()) path = config_.log_dir / path;
  if (const auto warning = StartLogging(windows_[name].log_file, path)) report_(*warning);
}

}  // namespace vesk
