// The live host: the host model over proxied connections. Each client
// connection is a session with its own handle (its session number as well),
// whose text goes to its client; one plugin serves them all, and the capture
// window "Vesk" is one for all sessions. Every plugin event goes through here, one at a time: while
// one runs (a message box or the settings dialog may run a nested event loop)
// busy() is true and the caller must hold every other event until the
// `on_idle` callback says the host is free again. Single-threaded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/command_definitions.h"
#include "host/host_model.h"
#include "host/host_sink.h"
#include "plugin/dump_file_writer.h"
#include "plugin/host_services.h"
#include "plugin/release_kind.h"
#include "plugin/user_interface.h"
#include "proxy/captured_line.h"
#include "telnet/telnet_relay.h"

namespace vesk {

class CaptureRecorder;
class SettingsStore;
class VeskPlugin;
struct SessionSlot;

struct ProxyHostConfig {
  CommandDefinitions commands;  // the plugin's command words
  char command_char = '#';
  std::optional<std::string> profile;  // the session variable "Profile"
  std::filesystem::path log_dir;       // where window logs with a relative name go
  bool dialog_shown = false;           // whether the settings dialog opens on the display
  // The host's command separator: inside lines addressed to the plugin only
  // (its commands and aliases), unless every typed line is to be split at it
  // as a host's command line is.
  char separator = ';';
  bool split_every_line = false;
  bool message_windows = false;  // message boxes open windows that do not block as well
  std::string no_dialog_reason = "the proxy has no display";  // told when it does not open
};

class ProxyHost final : private HostSink, private CommandLineSink {
 public:
  // Receives what the proxy tells its user (standard error): failed events,
  // window logs that cannot be written.
  using Reporter = std::function<void(const std::string& message)>;
  // Receives every text the capture window shows, as it is shown.
  using CaptureSink = std::function<void(const std::string& text)>;

  // Makes the plugin. `store`, `user_interface` and `files` must outlive
  // this object.
  ProxyHost(ProxyHostConfig config, SettingsStore& store, UserInterface& user_interface,
            DumpFileWriter& files, Reporter report);
  ~ProxyHost() override;
  ProxyHost(const ProxyHost&) = delete;
  ProxyHost& operator=(const ProxyHost&) = delete;

  // Told each plugin event's name and session as it starts (for a test of
  // their order).
  using EventObserver = std::function<void(std::int32_t handle, std::string_view name)>;

  void SetCaptureSink(CaptureSink sink) { capture_ = std::move(sink); }
  void SetEventObserver(EventObserver observer) { observe_ = std::move(observer); }
  // `sink` (which must outlive this object, or nullptr for none) is told of
  // every line the capture window shows, with its session, channel and
  // time, and of sessions opening and closing.
  void SetCapturedLineSink(CapturedLineSink* sink);
  void SetIdleCallback(std::function<void()> on_idle) { on_idle_ = std::move(on_idle); }

  // Session events, in the order a session has them. OpenSession lists a new
  // session whose client talks through `relay` (which must outlive the
  // session), calls OpenThread and returns its handle.
  std::int32_t OpenSession(TelnetRelay& relay, const std::string& name,
                           const std::string& game_host, std::int32_t game_port);
  void Connected(std::int32_t handle);
  void GameText(std::int32_t handle, std::string& text);
  // The game's text paused or ended as `kind` says: what the plugin lets go
  // of what it held back is left in `text`.
  void ReleaseGameText(std::int32_t handle, ReleaseKind kind, std::string& text);
  // A typed line: after the plugin's UserInput, a line addressed to the
  // plugin (the command character and one of its command words, or one of
  // the session's aliases) runs through the host's command path, separator
  // and all; any other goes to the game as it is (unless every line is split).
  // `hidden`: the client may have hidden its echo while the line was typed,
  // so the plugin records it as it records a line typed with the echo off.
  void TypedLine(std::int32_t handle, const std::string& line, bool hidden = false);
  void Disconnected(std::int32_t handle);
  // CloseThread, then the session is no longer listed.
  void CloseSession(std::int32_t handle);

  // What the plugin holds back for the session; empty when it holds nothing
  // or the session has no slot. Asks the plugin nothing.
  std::string_view HeldBackText(std::int32_t handle) const;

  // Whether a plugin event is running (perhaps inside a modal loop).
  bool busy() const { return depth_ > 0; }
  // Sends `text` to the session's client as a line, when it is open.
  void TellClient(std::int32_t handle, const std::string& text);
  // Tells the proxy's user.
  void Report(const std::string& message) const { report_(message); }
  // Tells the proxy's user of what the plugin did in the event that runs,
  // naming its session (0 when none runs).
  void ReportOfEvent(const std::string& message) const;

  VeskPlugin& plugin() { return *plugin_; }
  char command_char() const { return config_.command_char; }
  std::size_t session_count() const { return model_.listed_sessions().size(); }

 private:
  // Where the model's text goes: a session's to its client, the capture
  // window's to the capture sink and the captured-line sink.
  void Show(const CallTarget& target, const std::string& text, std::string_view line_end,
            std::int32_t color) override;
  void Warn(const std::string& warning) override { report_(warning); }

  void Say(std::int32_t handle, const std::string& text) override { TellClient(handle, text); }
  void SendToMud(std::int32_t handle, std::string_view part) override;
  void RunPluginCommand(std::int32_t handle, std::int32_t com_id,
                        const std::string& com_str) override;
  void UnknownCommand(std::int32_t handle, std::string_view command) override;

  template <typename Call>
  void Event(std::int32_t handle, const char* name, Call call);
  // The client's relay of the session; null when it has closed.
  TelnetRelay* FindRelay(std::int32_t handle);
  // The plugin's slot of the session; null when it has none.
  SessionSlot* FindSlot(std::int32_t handle);
  bool AddressedToPlugin(std::int32_t handle, std::string_view line);

  ProxyHostConfig config_;
  Reporter report_;
  CaptureSink capture_;
  EventObserver observe_;
  CapturedLineSink* line_sink_ = nullptr;
  std::unique_ptr<CaptureRecorder> recorder_;
  std::function<void()> on_idle_;
  HostModel model_{*this};
  std::map<std::int32_t, TelnetRelay*> relays_;  // the open sessions' clients
  std::int32_t next_handle_ = 1;
  int depth_ = 0;
  std::unique_ptr<UserInterface> user_interface_;
  std::unique_ptr<VeskPlugin> plugin_;
};

}  // namespace vesk
