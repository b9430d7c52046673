// What the simulated host reports of the plugin's doing: every traced call the
// plugin makes on the host, its user interface and its files, in the order in
// which they happen. Calls that only ask the host something (SessionID,
// SessionCount, Session, Handle, GetVariable, SpecialChar, CurrentSession,
// Window, CallFunction) are answered but not reported, and neither is the
// host's own output (its "say" command, the game's text it shows).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/call_target.h"
#include "plugin/user_interface.h"

namespace vesk {

// Every method does nothing by default, so an observer overrides only what it
// records and a plain HostObserver serves where nothing is recorded. A call is
// reported once it has succeeded; a call that throws is not reported.
class HostObserver {
 public:
  virtual ~HostObserver() = default;

  // ShowText(text, color) on a session or a window.
  virtual void OnShowText(const CallTarget& target, const std::string& text, std::int32_t color);

  // A modal message box was shown (RecordingUserInterface).
  virtual void OnMessageBox(const std::string& title, const std::string& text, MessageIcon icon);

  // MakeAlias(name, value, class_name) on a session (or a window).
  virtual void OnMakeAlias(const CallTarget& target, const std::string& name,
                           const std::string& value, const std::string& class_name);

  // CallCommand(id, params) on a session or a window.
  virtual void OnCallCommand(const CallTarget& target, std::int32_t id,
                             const std::vector<std::string>& params);

  // The settings dialog is being shown modally (RecordingUserInterface); the
  // form's reactions to the queued actions follow.
  virtual void OnDialogShown();

  // The plugin wrote its dump file (RecordingDumpFileWriter).
  virtual void OnDumpFile(const std::string& name, const std::string& content);

  // The host met a problem of its own that it tells its user about without
  // failing the plugin's call, as a window log that cannot be written.
  virtual void OnHostWarning(const std::string& warning);

  // Host-initiated plugin events. When a command line of session `handle`
  // (SimHost::RunCommandLine) names a plugin command, the host calls
  // IzMUDPlugin_plugCommand(handle, com_id, com_str, ""). It reports
  // OnPluginCommandStart just before that call and OnPluginCommandEnd just
  // after it, so the plugin's own calls during the command are reported in
  // between. `error` is empty when the call returned, else holds the text of
  // the PlatformError it ended with: the host is that event's boundary, so it
  // catches the failure, reports it here and goes on with the next command.
  virtual void OnPluginCommandStart(std::int32_t handle, std::int32_t com_id,
                                    const std::string& com_str);
  virtual void OnPluginCommandEnd(std::int32_t handle, std::int32_t com_id,
                                  const std::string& com_str,
                                  const std::optional<std::string>& error);
};

}  // namespace vesk
