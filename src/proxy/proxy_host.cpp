/*
 * Runs one plugin for all proxied sessions and routes what comes out of it. Session calls go
 * through Event, which marks the session as acting, turns a PlatformError into messages and calls
 * on_idle_ when the outermost event ends. Text comes back through the model to Show, which picks
 * the client's relay or the capture window; command lines come back through SendToMud,
 * RunPluginCommand and UnknownCommand. A session starts with OpenSession and ends with
 * CloseSession. Between them relays_ maps its handle to its client, and text for a handle not in
 * that map is dropped.
 */
#include "proxy/proxy_host.h"

#include "host/host_clock.h"
#include "plugin/platform_error.h"
#include "plugin/plugin_constants.h"
#include "plugin/vesk_plugin.h"
#include "proxy/capture_recorder.h"
#include "proxy/proxy_user_interface.h"
#include "telnet/client_text.h"

namespace vesk {

ProxyHost::ProxyHost(ProxyHostConfig config, SettingsStore& store, UserInterface& user_interface,
                     DumpFileWriter& files, Reporter report)
    : config_(std::move(config)), report_(std::move(report)) {
  model_.SetLogFolder(config_.log_dir);
  model_.SetCommandDefinitions(std::move(config_.commands));
  // The callbacks look up the acting session when they are called, so a message goes to the client
  // whose event is running at that time.
  user_interface_ = std::make_unique<ProxyUserInterface>(
      user_interface,
      [this](const std::string& text) { TellClient(model_.acting_session(), text); },
      [this](const std::string& line) { ReportOfEvent(line); },
      ProxyDisplayUse{config_.message_windows, config_.dialog_shown, config_.no_dialog_reason});
  // Made last, since it is given the wrapper above; as the last member it is also destroyed before
  // that wrapper.
  plugin_ = std::make_unique<VeskPlugin>(PluginEnvironment{
      [this] { return model_.CreateApplication(); }, store, *user_interface_, files});
}

ProxyHost::~ProxyHost() {
  // The plugin outlives the recorder that it would tell.
  if (plugin_) plugin_->SetCaptureObserver(nullptr);
}

void ProxyHost::SetCapturedLineSink(CapturedLineSink* sink) {
  // The plugin lets go of the old recorder before that is destroyed, so it never holds a dangling
  // pointer. Sessions already open are not announced to the new sink.
  plugin_->SetCaptureObserver(nullptr);
  recorder_.reset();
  line_sink_ = sink;
  if (sink == nullptr) return;
  recorder_ = std::make_unique<CaptureRecorder>(*sink, SystemTimeMs);
  plugin_->SetCaptureObserver(recorder_.get());
}

// Saves the acting session and puts it back, so that events may nest: with session 2's event
// inside session 1's, depth_ goes 1, 2, 1, 0 and session 1 acts again after the inner one. The
// idle callback comes last, at depth 0, when busy() is already false and it may start further
// events.
template <typename Call>
void ProxyHost::Event(std::int32_t handle, const char* name, Call call) {
  if (observe_) observe_(handle, name);
  const std::int32_t outer = model_.acting_session();
  model_.SetActingSession(handle);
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
  model_.SetActingSession(outer);
  if (depth_ == 0 && on_idle_) on_idle_();
}

std::int32_t ProxyHost::OpenSession(TelnetRelay& relay, const std::string& name,
                                    const std::string& game_host, std::int32_t game_port) {
  const std::int32_t handle = next_handle_++;
  // The relay, the model's session and the sink are all set up before OpenThread, so that whatever
  // the plugin shows during that event finds its client and a session the sink knows.
  relays_[handle] = &relay;
  model_.DeclareSession(SessionDeclaration{.handle = handle,
                                           .profile = config_.profile,
                                           .command_char = config_.command_char,
                                           .separator = config_.separator});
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
  // Reached even when MUDInput failed with a PlatformError, because Event does not pass that on.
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
      // The echo counts as off for this one call only; the slot's own value is put back after it.
      if (session != nullptr) session->EchoOff = true;
      plugin_->IzMUDPlugin_UserInput(handle, typed, send);
      if (session != nullptr) session->EchoOff = echo_off;
    }
    if (!send) return;
    // With the default settings "say hi; wave" goes to the game whole, while a line that starts
    // with one of the plugin's command words is split at the separator.
    if (!config_.split_every_line && !AddressedToPlugin(handle, typed)) {
      // A line for the game reaches it as it was typed: a ";" in what is
      // said is no separator there.
      SendToMud(handle, typed);
      return;
    }
    // The model hands the parts back to this object through its CommandLineSink methods, still
    // inside this event.
    model_.RunCommandLine(handle, typed, *this);
  });
}

void ProxyHost::Disconnected(std::int32_t handle) {
  Event(handle, "OnDisconnect", [&] { plugin_->IzMUDPlugin_OnDisconnect(handle); });
}

void ProxyHost::CloseSession(std::int32_t handle) {
  // CloseThread runs while the relay is still listed, so the plugin's last text can reach the
  // client.
  Event(handle, "CloseThread", [&] { plugin_->IzMUDPlugin_CloseThread(handle); });
  model_.RemoveSession(handle);
  relays_.erase(handle);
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

// `command` comes without its command character, which is put back: with '#', "abc" goes out as
// "#abc".
void ProxyHost::UnknownCommand(std::int32_t handle, std::string_view command) {
  // Not the proxy's: the game (or the player's own client) may know it.
  SendToMud(handle, std::string(1, config_.command_char) + std::string(command));
}

// An alias must match the whole line and needs no command character.
bool ProxyHost::AddressedToPlugin(std::int32_t handle, std::string_view line) {
  if (const SessionState* session = model_.FindSession(handle);
      session != nullptr && session->pane.aliases.contains(std::string(line))) {
    return true;
  }
  if (!line.starts_with(config_.command_char)) return false;
  const std::string_view command = line.substr(1);
  // The word ends at a space or the separator, so "#veskon;look" is looked up as "veskon". A lone
  // "#" gives an empty word and is not for the plugin.
  const std::string_view word =
      command.substr(0, command.find_first_of(std::string{' ', config_.separator}));
  return !word.empty() && model_.command_definitions().Find(word).has_value();
}

// The result is a view, not a copy: use it before the next plugin event can change the held text.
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
    // The key counts only while the slot is in use.
    if (slot.InUse && slot.SessionKey == handle) return &slot;
  }
  return nullptr;
}

void ProxyHost::TellClient(std::int32_t handle, const std::string& text) {
  if (TelnetRelay* relay = FindRelay(handle)) relay->ShowLineToClient(text);
}

void ProxyHost::ReportOfEvent(const std::string& message) const {
  report_("session " + std::to_string(model_.acting_session()) + ": " + message);
}

void ProxyHost::SendToMud(std::int32_t handle, std::string_view part) {
  if (TelnetRelay* relay = FindRelay(handle)) relay->SendLineToServer(part);
}

TelnetRelay* ProxyHost::FindRelay(std::int32_t handle) {
  const auto found = relays_.find(handle);
  return found == relays_.end() ? nullptr : found->second;
}

// A session's text is formatted with its colour for what that client understands, and `line_end`
// is not used. The capture window gets the text as it is plus `line_end`, without the colour. Text
// for any other window is dropped here.
void ProxyHost::Show(const CallTarget& target, const std::string& text, std::string_view line_end,
                     std::int32_t color) {
  if (!target.is_window) {
    if (TelnetRelay* relay = FindRelay(target.handle)) {
      relay->ShowToClient(FormatShownText(text, color, relay->client_speaks_mxp()));
    }
    return;
  }
  if (target.window != kCaptureWindowName) return;
  if (capture_) capture_(text + std::string(line_end));
  if (recorder_) recorder_->Shown();
}

}  // namespace vesk
