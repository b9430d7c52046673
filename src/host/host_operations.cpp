// The host operations that answer the plugin or change what it sees; those
// that hand out objects are with the objects.
#include <algorithm>

#include "host/host_functions.h"
#include "host/host_model.h"
#include "host/window_log.h"
#include "plugin/platform_error.h"

namespace vesk {

std::int32_t HostModel::SessionCountOperation() {
  CheckFailure("SessionCount");
  return static_cast<std::int32_t>(listed_.size());
}

void HostModel::ShowTextOperation(const CallTarget& target, PaneState* known_pane,
                                  const std::string& text, std::int32_t color) {
  CheckFailure("ShowText");
  // known_pane spares the PaneOf lookup when the caller already holds the pane.
  PaneState& pane = known_pane != nullptr ? *known_pane : PaneOf(target);
  // The log is written first because the sink is promised a text that is already logged. A failed
  // write clears pane.log_file, so the trouble is warned of once and the text is still shown.
  if (const auto warning = LogWindowText(pane.log_file, text)) sink_.Warn(*warning);
  sink_.Show(target, text, ShownLineEnd(text), color);
}

std::int32_t HostModel::SpecialCharOperation(const CallTarget& target, std::int32_t default_char) {
  CheckFailure("SpecialChar");
  SessionDeclaration defaults;
  // A window, or a handle with no session, falls back to the characters of a default
  // SessionDeclaration.
  const SessionState* session = target.is_window ? nullptr : FindSession(target.handle);
  const SessionDeclaration& declaration = session ? session->declaration : defaults;
  // The cast through unsigned char keeps the result from going negative where char is signed: byte
  // 0xA7 gives 167, not -89.
  if (default_char == '#') return static_cast<unsigned char>(declaration.command_char);
  if (default_char == ';') return static_cast<unsigned char>(declaration.separator);
  return default_char;
}

std::int32_t HostModel::HandleOperation(const CallTarget& target) {
  CheckFailure("Handle");
  // A window has no session events, so no handle of its own.
  return target.is_window ? 0 : target.handle;
}

void HostModel::CallCommandOperation(const CallTarget& target, std::int32_t id,
                                     const std::vector<std::string>& params) {
  CheckFailure("CallCommand");
  if (IsLogWindowCommand(id, params)) StartWindowLog(target, params.front());
  // Reported even when the log was refused or could not be opened, since StartWindowLog then warns
  // instead of throwing.
  sink_.CommandCalled(target, id, params);
}

void HostModel::StartWindowLog(const CallTarget& target, const std::string& file_name) {
  const std::filesystem::path log_file = LogPathOf(file_name);
  // Checked before the file is opened, since the window's texts would from then on be appended to
  // a file the run needs.
  if (const std::string* role = ProtectedAs(log_file)) {
    sink_.Warn("the log file " + log_file.string() + " is " + *role +
               " of this run; the window is not logged");
    return;
  }
  // A log that cannot be started leaves the one before, if any.
  std::optional<std::filesystem::path> started;
  if (const auto warning = StartLogging(started, log_file)) {
    sink_.Warn(*warning);
    return;
  }
  PaneOf(target).log_file = started;
  // Two windows may log to one file, or one window may start the same log again; the path is
  // listed once.
  if (std::find(window_logs_.begin(), window_logs_.end(), log_file) == window_logs_.end()) {
    window_logs_.push_back(log_file);
  }
}

std::string HostModel::CallFunctionOperation(const CallTarget& /*target*/, std::int32_t id,
                                             const std::vector<std::string>& params) {
  CheckFailure("CallFunction");
  return CallHostFunction(id, params, Now());
}

}  // namespace vesk
