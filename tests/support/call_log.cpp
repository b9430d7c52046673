/*
 * Turns each host report into one line appended to `lines`, so the order of the vector is the
 * order of the reports. Handlers that receive a target share one helper to describe it, which
 * keeps their wording equal. The exact spacing and brackets matter, because tests compare whole
 * lines.
 */
#include "support/call_log.h"

namespace vesk {
namespace {

// Only the field chosen by is_window is used: handle 7 gives "session 7", a window gives its name.
std::string Where(const CallTarget& target) {
  return target.is_window ? "window " + target.window : "session " + std::to_string(target.handle);
}

}  // namespace

void CallLog::OnShowText(const CallTarget& target, const std::string& text, std::int32_t color) {
  lines.push_back("ShowText " + Where(target) + " [" + text + "] " + std::to_string(color));
}

// Any icon other than Critical is written as "information".
void CallLog::OnMessageBox(const std::string& title, const std::string& text, MessageIcon icon) {
  lines.push_back("MessageBox [" + title + "] [" + text + "] " +
                  (icon == MessageIcon::Critical ? "critical" : "information"));
}

void CallLog::OnMakeAlias(const CallTarget& target, const std::string& name,
                          const std::string& value, const std::string& class_name) {
  lines.push_back("MakeAlias " + Where(target) + " " + name + " [" + value + "] " + class_name);
}

void CallLog::OnCallCommand(const CallTarget& target, std::int32_t id,
                            const std::vector<std::string>& params) {
  std::string line = "CallCommand " + Where(target) + " " + std::to_string(id);
  // Each parameter has its own brackets, so an empty one still shows as " []" and differs from no
  // parameter at all.
  for (const std::string& param : params) line += " [" + param + "]";
  lines.push_back(line);
}

void CallLog::OnDialogShown() { lines.push_back("Dialog shown"); }

void CallLog::OnDumpFile(const std::string& name, const std::string& content) {
  lines.push_back("DumpFile " + name + " [" + content + "]");
}

void CallLog::OnHostWarning(const std::string& warning) {
  lines.push_back("Warning [" + warning + "]");
}

void CallLog::OnPluginCommandStart(std::int32_t handle, std::int32_t com_id,
                                   const std::string& com_str) {
  lines.push_back("plugCommand start session " + std::to_string(handle) + " " +
                  std::to_string(com_id) + " [" + com_str + "]");
}

void CallLog::OnPluginCommandEnd(std::int32_t handle, std::int32_t com_id,
                                 const std::string& com_str,
                                 const std::optional<std::string>& error) {
  // The suffix depends on the optional being set, so an empty error text still appears.
  lines.push_back("plugCommand end session " + std::to_string(handle) + " " +
                  std::to_string(com_id) + " [" + com_str + "]" +
                  (error ? " error [" + *error + "]" : ""));
}

}  // namespace vesk
