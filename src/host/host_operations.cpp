// The host operations that answer the plugin or change what it sees; those
// that hand out objects are with the objects.
#include <algorithm>

#include "host/host_functions.h"
#include "host/sim_host.h"
#include "host/window_log.h"
#include "plugin/platform_error.h"

namespace vesk {

std::int32_t SimHost::SessionCountOperation() {
  CheckFailure("SessionCount");
  return static_cast<std::int32_t>(listed_.size());
}

void SimHost::ShowTextOperation(const CallTarget& target, const std::string& text,
                                std::int32_t color) {
  // Checked before the pane is looked up, so a planned failure throws with no text added and no
  // pane created.
  CheckFailure("ShowText");
  PaneState& pane = PaneOf(target);
  // The host shows each text as a line of its own.
  pane.text += text;
  // "hi" is kept as "hi\r\n", text that already ends in "\n" stays as it is, and empty text
  // becomes a blank line.
  if (!text.ends_with('\n')) pane.text += "\r\n";
  // A failed write clears pane.log_file, so the warning comes once and later texts skip the log.
  // The text itself is still kept and reported.
  if (const auto warning = LogWindowText(pane.log_file, text)) observer_.OnHostWarning(*warning);
  observer_.OnShowText(target, text, color);
}

std::int32_t SimHost::SpecialCharOperation(const CallTarget& target, std::int32_t default_char) {
  CheckFailure("SpecialChar");
  SessionDeclaration defaults;
  // A window, or a handle without a session, gets the characters of a default declaration, '#' and
  // ';'. An unlisted session still answers with its own.
  const SessionState* session = target.is_window ? nullptr : FindSession(target.handle);
  const SessionDeclaration& declaration = session ? session->declaration : defaults;
  // Going through unsigned char keeps the result from being negative: a char of value 0xA7 gives
  // 167, not -89, where char is signed.
  if (default_char == '#') return static_cast<unsigned char>(declaration.command_char);
  if (default_char == ';') return static_cast<unsigned char>(declaration.separator);
  return default_char;
}

std::int32_t SimHost::HandleOperation(const CallTarget& target) {
  CheckFailure("Handle");
  // A window has no session events, so no handle of its own.
  return target.is_window ? 0 : target.handle;
}

void SimHost::CallCommandOperation(const CallTarget& target, std::int32_t id,
                                   const std::vector<std::string>& params) {
  CheckFailure("CallCommand");
  // Without a parameter there is no file to log to, so the command is only recorded like the
  // others.
  if (id == kLogWindowCommand && !params.empty()) {
    const std::filesystem::path log_file = LogPathOf(params.front());
    // Tested before StartLogging, which would open the file and create a missing one. The pane
    // keeps the log it had.
    if (const std::string* role = ProtectedAs(log_file)) {
      observer_.OnHostWarning("the log file " + log_file.string() + " is " + *role +
                              " of this run; the window is not logged");
      observer_.OnCallCommand(target, id, params);
      return;
    }
    // StartLogging fills this only on success, so a failed start leaves the pane's current log in
    // use.
    std::optional<std::filesystem::path> started;
    if (const auto warning = StartLogging(started, log_file)) {
      observer_.OnHostWarning(*warning);
    } else {
      PaneOf(target).log_file = started;
      // Two panes logging to one file list it once. Paths are compared as written, so two
      // spellings of the same file count as two.
      if (std::find(window_logs_.begin(), window_logs_.end(), log_file) == window_logs_.end()) {
        window_logs_.push_back(log_file);
      }
    }
  } else {
    recorded_commands_.push_back(CommandRecord{target, id, params});
  }
  observer_.OnCallCommand(target, id, params);
}

std::string SimHost::CallFunctionOperation(const CallTarget& /*target*/, std::int32_t id,
                                           const std::vector<std::string>& params) {
  CheckFailure("CallFunction");
  return CallHostFunction(id, params, clock_);
}

}  // namespace vesk
