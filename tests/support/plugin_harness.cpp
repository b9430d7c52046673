#include "support/plugin_harness.h"

namespace vesk {
namespace {

std::string Where(const CallTarget& target) {
  return target.is_window ? "window " + target.window : "session " + std::to_string(target.handle);
}

}  // namespace

void CallLog::OnShowText(const CallTarget& target, const std::string& text, std::int32_t color) {
  lines.push_back("ShowText " + Where(target) + " [" + text + "] " + std::to_string(color));
}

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
  for (const std::string& param : params) line += " [" + param + "]";
  lines.push_back(line);
}

void CallLog::OnDialogShown() { lines.push_back("Dialog shown"); }

void CallLog::OnDumpFile(const std::string& name, const std::string& content) {
  lines.push_back("DumpFile " + name + " [" + content + "]");
}

PluginHarness::PluginHarness() {
  plugin = std::make_unique<VeskPlugin>(PluginEnvironment{
      [this] { return host.CreateApplication(); }, store, user_interface, files});
  host.SetPlugin(plugin.get());
}

void PluginHarness::Open(std::int32_t handle, std::int32_t id, const char* profile) {
  SessionDeclaration declaration;
  declaration.handle = handle;
  declaration.id = id;
  if (profile != nullptr) declaration.profile = profile;
  host.DeclareSession(declaration);
}

std::string PluginHarness::Mud(std::int32_t handle, std::string chunk) {
  plugin->IzMUDPlugin_MUDInput(handle, chunk);
  return chunk;
}

std::vector<std::string> PluginHarness::TakeLog() {
  std::vector<std::string> taken;
  taken.swap(log.lines);
  return taken;
}

}  // namespace vesk
