// The host's command lines: the shared command path, acting on the model's
// sessions, with what each part does outside the model told to a sink.
#include "host/command_path.h"
#include "host/host_model.h"

namespace vesk {
namespace {

class ModelCommandLineSession final : public CommandLineSession {
 public:
  ModelCommandLineSession(const HostModel& model, std::int32_t handle, CommandLineSink& sink)
      : model_(model), handle_(handle), sink_(sink) {}

  char CommandChar() override { return declaration().command_char; }
  char Separator() override { return declaration().separator; }
  const std::string* FindAlias(const std::string& name) override {
    const SessionState* session = model_.FindSession(handle_);
    if (session == nullptr) return nullptr;
    const auto alias = session->pane.aliases.find(name);
    return alias == session->pane.aliases.end() ? nullptr : &alias->second.value;
  }
  void Say(const std::string& text) override { sink_.Say(handle(), text); }
  void SendToMud(std::string_view part) override { sink_.SendToMud(handle(), part); }
  void RunPluginCommand(std::int32_t com_id, const std::string& com_str) override {
    sink_.RunPluginCommand(handle(), com_id, com_str);
  }
  void UnknownCommand(std::string_view command) override {
    sink_.UnknownCommand(handle(), command);
  }

 private:
  std::int32_t handle() const { return handle_; }
  // Looked up for each part, as a plugin command may change what the host
  // keeps; a session that has gone has the default characters.
  const SessionDeclaration& declaration() const {
    static const SessionDeclaration kDefaults;
    const SessionState* session = model_.FindSession(handle_);
    return session == nullptr ? kDefaults : session->declaration;
  }

  const HostModel& model_;
  std::int32_t handle_;
  CommandLineSink& sink_;
};

}  // namespace

void HostModel::RunCommandLine(std::int32_t handle, const std::string& line,
                               CommandLineSink& sink) {
  ModelCommandLineSession session(*this, handle, sink);
  vesk::RunCommandLine(session, commands_, line);
}

}  // namespace vesk
