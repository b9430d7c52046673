// A host observer for tests: writes each report as one line of text, so that
// a test compares what the host reported, in order, with a list of lines.
#pragma once

#include <string>
#include <vector>

#include "host/host_observer.h"

namespace vesk::testing {

// Turns each report into one element of lines, in the order of the calls. Parts are joined with
// spaces and nothing is escaped, so a text with a line break still makes one element, and an
// expected line must repeat it exactly.
class RecordingObserver : public HostObserver {
 public:
  void OnShowText(const CallTarget& target, const std::string& text, std::int32_t color) override {
    lines.push_back("ShowText " + Name(target) + " " + text + " " + std::to_string(color));
  }
  // An icon other than Critical is written as information.
  void OnMessageBox(const std::string& title, const std::string& text, MessageIcon icon) override {
    lines.push_back("MessageBox " + title + " | " + text +
                    (icon == MessageIcon::Critical ? " critical" : " information"));
  }
  // An alias "go" for "north" in class "VeskPlugin" on session 1 gives "MakeAlias H1 go=north
  // VeskPlugin".
  void OnMakeAlias(const CallTarget& target, const std::string& name, const std::string& value,
                   const std::string& class_name) override {
    lines.push_back("MakeAlias " + Name(target) + " " + name + "=" + value + " " + class_name);
  }
  // Command 55 with "x" and "y" on session 2 gives "CallCommand H2 55 x y"; without parameters the
  // line ends after the id.
  void OnCallCommand(const CallTarget& target, std::int32_t id,
                     const std::vector<std::string>& params) override {
    std::string line = "CallCommand " + Name(target) + " " + std::to_string(id);
    for (const std::string& param : params) line += " " + param;
    lines.push_back(line);
  }
  void OnDialogShown() override { lines.push_back("Dialog shown"); }
  void OnHostWarning(const std::string& warning) override {
    lines.push_back("Warning " + warning);
  }
  void OnDumpFile(const std::string& name, const std::string& content) override {
    lines.push_back("DumpFile " + name + " " + content);
  }
  void OnPluginCommandStart(std::int32_t handle, std::int32_t com_id,
                            const std::string& com_str) override {
    // The brackets keep an empty command string visible as "[]".
    lines.push_back("plugCommand start H" + std::to_string(handle) + " " + std::to_string(com_id) +
                    " [" + com_str + "]");
  }
  void OnPluginCommandEnd(std::int32_t handle, std::int32_t com_id, const std::string& com_str,
                          const std::optional<std::string>& error) override {
    // The error part is added only when there is an error, so a plain end line also tells that
    // none was reported.
    lines.push_back("plugCommand end H" + std::to_string(handle) + " " + std::to_string(com_id) +
                    " [" + com_str + "]" + (error ? " error: " + *error : ""));
  }

  std::vector<std::string> lines;

 private:
  // A window is named "window:Vesk", a session "H4"; for a window the handle is ignored.
  static std::string Name(const CallTarget& target) {
    return target.is_window ? "window:" + target.window : "H" + std::to_string(target.handle);
  }
};

}  // namespace vesk::testing
