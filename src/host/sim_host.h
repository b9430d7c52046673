// The simulated host client: the host model, with every text it shows
// recorded per session and window, every command line's outcome recorded,
// and every traced call reported to an observer. The plugin reaches it
// through the HostApplication that CreateApplication hands out.
// Single-threaded, like the host.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/host_model.h"
#include "host/host_observer.h"
#include "host/host_sink.h"
#include "plugin/izmud_plugin.h"

namespace vesk {

// A CallCommand the host only records (every command but a window's log).
struct CommandRecord {
  CallTarget target;
  std::int32_t id = 0;
  std::vector<std::string> params;
  bool operator==(const CommandRecord&) const = default;
};

// What a window has shown, each ShowText ended as a line.
struct RecordedWindow {
  std::string text;
};

// What a session has shown (the plugin's texts, the game's and the host's
// own), and what its command lines did.
struct RecordedSession {
  std::string text;
  std::vector<std::string> sent;              // command lines sent to the MUD
  std::vector<std::string> unknown_commands;  // host commands the host does not know
};

class SimHost final : private HostSink, private CommandLineSink {
 public:
  explicit SimHost(HostObserver& observer);
  SimHost(const SimHost&) = delete;
  SimHost& operator=(const SimHost&) = delete;
  ~SimHost() override;

  HostModel& model() { return model_; }
  const HostModel& model() const { return model_; }

  // The application object for the plugin's factory. It and every object it
  // hands out must not outlive this SimHost.
  std::unique_ptr<HostApplication> CreateApplication() { return model_.CreateApplication(); }

  // The plugin that command lines run plugin commands on; nullptr for none.
  // It must outlive its use here.
  void SetPlugin(IzMUDPlugin* plugin) { plugin_ = plugin; }

  // The model's, for the scripts and tests that drive this host (see
  // HostModel). The clock starts at kDefaultClock.
  void DeclareSession(const SessionDeclaration& declaration) { model_.DeclareSession(declaration); }
  void UnlistSession(std::int32_t handle) { model_.UnlistSession(handle); }
  void SetLogFolder(std::filesystem::path folder) { model_.SetLogFolder(std::move(folder)); }
  void ProtectFile(std::filesystem::path path, std::string role = "an input") {
    model_.ProtectFile(std::move(path), std::move(role));
  }
  const std::vector<std::filesystem::path>& window_logs() const { return model_.window_logs(); }
  void SetClock(const LocalTime& time) { model_.SetClock(time); }
  LocalTime clock() const { return model_.Now(); }
  void SetOperationCheck(OperationCheck* check) { model_.SetOperationCheck(check); }
  void SetCommandDefinitions(CommandDefinitions definitions) {
    model_.SetCommandDefinitions(std::move(definitions));
  }
  void LoadCommandFile(const std::filesystem::path& path) { model_.LoadCommandFile(path); }
  const std::vector<std::string>& window_names() const { return model_.window_names(); }

  // Runs a command line of session `handle` as the host does with a typed
  // line (HostModel::RunCommandLine): "say TEXT" shows TEXT as a line in the
  // session's output, a plugin command word calls IzMUDPlugin_plugCommand
  // with the rest after the word and one blank (see
  // HostObserver::OnPluginCommandStart), what is sent to the MUD and unknown
  // host commands are recorded. Throws HostError when aliases nest too deeply
  // or a plugin command is given while no plugin is set.
  void RunCommandLine(std::int32_t handle, const std::string& line) {
    model_.RunCommandLine(handle, line, *this);
  }

  // The host shows game text (what MUDInput left) in the session's output.
  // Not reported: it is not the plugin's doing.
  void ShowMudOutput(std::int32_t handle, const std::string& text);

  // What was recorded. A handle or window that the model does not know, and
  // that nothing was shown in, gives nullptr.
  const RecordedSession* FindSession(std::int32_t handle) const;
  const RecordedWindow* FindWindow(const std::string& name) const;
  const std::vector<CommandRecord>& recorded_commands() const { return recorded_commands_; }

 private:
  void Show(const CallTarget& target, const std::string& text, std::string_view line_end,
            std::int32_t color) override;
  void Warn(const std::string& warning) override { observer_.OnHostWarning(warning); }
  void AliasMade(const CallTarget& target, const std::string& name, const std::string& value,
                 const std::string& class_name) override {
    observer_.OnMakeAlias(target, name, value, class_name);
  }
  void CommandCalled(const CallTarget& target, std::int32_t id,
                     const std::vector<std::string>& params) override;

  void Say(std::int32_t handle, const std::string& text) override;
  void SendToMud(std::int32_t handle, std::string_view part) override;
  void RunPluginCommand(std::int32_t handle, std::int32_t com_id,
                        const std::string& com_str) override;
  void UnknownCommand(std::int32_t handle, std::string_view command) override;

  RecordedSession& SessionRecord(std::int32_t handle);
  RecordedWindow& WindowRecord(const std::string& name);

  HostObserver& observer_;
  HostModel model_{*this};
  IzMUDPlugin* plugin_ = nullptr;
  std::map<std::int32_t, RecordedSession> sessions_;  // never erased from
  std::map<std::string, RecordedWindow> windows_;     // never erased from
  std::pair<const std::string, RecordedWindow>* last_window_ = nullptr;
  std::vector<CommandRecord> recorded_commands_;
};

}  // namespace vesk
