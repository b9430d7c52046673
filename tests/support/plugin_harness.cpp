/*
 * Wires the plugin to the simulated host and the test doubles, then drives it by declared sessions
 * and chunks of text.
 */
#include "support/plugin_harness.h"

namespace vesk {

PluginHarness::PluginHarness() {
  // The lambda keeps this harness's address, so the harness must stay where it was built.
  plugin = std::make_unique<VeskPlugin>(
      PluginEnvironment{[this] { return host.CreateApplication(); }, store, user_interface, files});
  host.SetOperationCheck(&failures);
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
  // The swap empties the log, so the next call returns only later lines.
  taken.swap(log.lines);
  return taken;
}

}  // namespace vesk
