// The simulated host's command lines: the shared command path, acting on the
// simulated session's state.
#include "host/command_path.h"
#include "host/sim_host.h"
#include "plugin/platform_error.h"

namespace vesk {

// Binds the shared command path to one session of a SimHost. It keeps the handle rather than a
// reference to the session's state and looks the session up on each call. The host must outlive
// it.
class SimCommandLineSession final : public CommandLineSession {
 public:
  SimCommandLineSession(SimHost& host, std::int32_t handle) : host_(host), handle_(handle) {}

  char CommandChar() override { return host_.SessionAt(handle_).declaration.command_char; }
  char Separator() override { return host_.SessionAt(handle_).declaration.separator; }
  const std::string* FindAlias(const std::string& name) override {
    const auto& aliases = host_.SessionAt(handle_).pane.aliases;
    const auto alias = aliases.find(name);
    // Points into the session's alias map, so the text lasts only while that entry is neither
    // changed nor removed.
    return alias == aliases.end() ? nullptr : &alias->second.value;
  }
  void Say(const std::string& text) override {
    host_.SessionAt(handle_).pane.text += text + "\r\n";
  }
  void SendToMud(std::string_view part) override {
    host_.SessionAt(handle_).sent.emplace_back(part);
  }
  void RunPluginCommand(std::int32_t com_id, const std::string& com_str) override {
    host_.RunPluginCommand(handle_, com_id, com_str);
  }
  void UnknownCommand(std::string_view command) override {
    host_.SessionAt(handle_).unknown_commands.emplace_back(command);
  }

 private:
  SimHost& host_;
  std::int32_t handle_;
};

void SimHost::RunCommandLine(std::int32_t handle, const std::string& line) {
  // Lives for this one line only; the definitions come from the host, not from the session.
  SimCommandLineSession session(*this, handle);
  vesk::RunCommandLine(session, commands_, line);
}

void SimHost::RunPluginCommand(std::int32_t handle, std::int32_t com_id,
                               const std::string& com_str) {
  // Checked before the start is reported, so a missing plugin leaves no start without its end.
  if (plugin_ == nullptr) throw HostError("no plugin is loaded to run its commands");
  observer_.OnPluginCommandStart(handle, com_id, com_str);
  // Stays empty when the plugin returns normally. Only a PlatformError is turned into text here;
  // other exception types pass through to the caller.
  std::optional<std::string> error;
  try {
    plugin_->IzMUDPlugin_plugCommand(handle, com_id, com_str, "");
  } catch (const PlatformError& failure) {
    // The host is this event's boundary: it reports the failure and carries on.
    error = failure.what();
  }
  observer_.OnPluginCommandEnd(handle, com_id, com_str, error);
}

}  // namespace vesk
