// The simulated host client: its sessions (handles, session numbers, profile
// variable, command characters, aliases, output and sent lines), its named
// windows with their logs, its clock and its command lines. The plugin reaches
// it through the HostApplication that CreateApplication hands out; every host
// object handed out refers back to this state. Single-threaded, like the host.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/command_definitions.h"
#include "host/host_clock.h"
#include "host/host_observer.h"
#include "host/operation_check.h"
#include "plugin/host_services.h"
#include "plugin/izmud_plugin.h"

namespace vesk {

// What the host knows of a session when it lists it.
struct SessionDeclaration {
  std::int32_t handle = 0;
  std::optional<std::int32_t> id = std::nullopt;      // its SessionID; the handle when absent
  std::optional<std::string> profile = std::nullopt;  // variable "Profile" of class "VeskPlugin"
  char command_char = '#';                            // SpecialChar('#')
  char separator = ';';                               // SpecialChar(';')
};

struct AliasRecord {
  std::string name;
  std::string value;
  std::string class_name;
  bool operator==(const AliasRecord&) const = default;
};

// A CallCommand the host only records (every command but 101 on a window).
struct CommandRecord {
  CallTarget target;
  std::int32_t id = 0;
  std::vector<std::string> params;
  bool operator==(const CommandRecord&) const = default;
};

// What a session or window has shown, and where it is logged.
struct PaneState {
  std::string text;  // everything shown, each ShowText ended as a line
  std::optional<std::filesystem::path> log_file;
  std::map<std::string, AliasRecord> aliases;
};

struct SessionState {
  SessionDeclaration declaration;
  bool listed = false;
  PaneState pane;
  std::vector<std::string> sent;              // command lines sent to the MUD
  std::vector<std::string> unknown_commands;  // host commands the host does not know
};

class SimHost {
 public:
  explicit SimHost(HostObserver& observer);
  SimHost(const SimHost&) = delete;
  SimHost& operator=(const SimHost&) = delete;
  ~SimHost();

  // The application object for the plugin's factory. It and every object it
  // hands out must not outlive this SimHost.
  std::unique_ptr<HostApplication> CreateApplication();

  // The plugin that command lines run plugin commands on; nullptr for none.
  // It must outlive its use here.
  void SetPlugin(IzMUDPlugin* plugin) { plugin_ = plugin; }

  // Lists the session, or declares it anew: it takes the new declaration and
  // moves to the end of the list. Its output and aliases stay.
  void DeclareSession(const SessionDeclaration& declaration);
  // Stops listing the session; its handle stays valid for events.
  void UnlistSession(std::int32_t handle);
  // Listed handles in list order.
  const std::vector<std::int32_t>& listed_sessions() const { return listed_; }

  // The folder in which window logs with a relative name lie (the current
  // folder when empty), and where the log named `file_name` lies.
  void SetLogFolder(std::filesystem::path folder) { log_folder_ = std::move(folder); }
  std::filesystem::path LogPathOf(std::string_view file_name) const;
  // A file that the run reads (a log being replayed, a script) or writes
  // otherwise (the capture file, the trace, standard output): a window log
  // that names it, by any name or link, is refused with a warning and not
  // started, since appending to it would change the input or be lost to the
  // other output. `role` says which ("an input", "an output").
  void ProtectFile(std::filesystem::path path, std::string role = "an input") {
    protected_files_.push_back({std::move(path), std::move(role)});
  }
  bool IsProtected(const std::filesystem::path& path) const { return ProtectedAs(path) != nullptr; }
  // The role of the protected file that `path` leads to, or nullptr.
  const std::string* ProtectedAs(const std::filesystem::path& path) const;
  // The window logs started so far, each once, in the order they were first
  // started.
  const std::vector<std::filesystem::path>& window_logs() const { return window_logs_; }

  void SetClock(const LocalTime& time) { clock_ = time; }
  const LocalTime& clock() const { return clock_; }

  // `check` (which must outlive its use here, or nullptr for none) is asked
  // before every host operation, and may make it throw HostError.
  void SetOperationCheck(OperationCheck* check) { check_ = check; }

  // The plugin's command words. LoadCommandFile reads them from the file
  // (throws FileError when it cannot be read or is malformed).
  void SetCommandDefinitions(CommandDefinitions definitions) { commands_ = std::move(definitions); }
  void LoadCommandFile(const std::filesystem::path& path);
  const CommandDefinitions& command_definitions() const { return commands_; }

  // Runs a command line of session `handle` as the host does with a typed
  // line: split at the session's separator; a part that equals one of the
  // session's alias names runs the alias's value (through this same path); a
  // part that starts with the command character is a host command ("say TEXT"
  // shows TEXT as a line in the session's output, a plugin command word calls
  // IzMUDPlugin_plugCommand with the rest after the word and one blank, see
  // HostObserver::OnPluginCommandStart); any other part is sent to the MUD.
  // Throws HostError when aliases nest too deeply (an alias that runs itself)
  // or a plugin command is given while no plugin is set.
  void RunCommandLine(std::int32_t handle, const std::string& line);

  // The host shows game text (what MUDInput left) in the session's output.
  // Not reported: it is not the plugin's doing.
  void ShowMudOutput(std::int32_t handle, const std::string& text);

  // The host's Window(name) call in two parts, for a view of the host that
  // stands in for a window's object: OpenWindow checks and opens the window
  // as the call does, and fails as it does; WindowSession makes the object
  // without counting as a call.
  void OpenWindow(const std::string& name);
  std::unique_ptr<HostSession> WindowSession(const std::string& name);

  // Inspection. A handle or window the host does not know gives nullptr.
  // Events come in runs for one session; sessions are never removed, so a
  // found one stays where it is. Inline, as every event asks for its
  // session's id.
  const SessionState* FindSession(std::int32_t handle) const {
    if (last_found_ != nullptr && last_found_->declaration.handle == handle) return last_found_;
    return LookUpSession(handle);
  }
  const PaneState* FindWindow(const std::string& name) const;
  // Window names in the order in which they were opened.
  const std::vector<std::string>& window_names() const { return window_order_; }
  const std::vector<CommandRecord>& recorded_commands() const { return recorded_commands_; }

 private:
  friend class SimHostApplication;
  friend class SimHostSession;
  friend class SimHostSetting;
  friend class SimCommandLineSession;

  // The host operations behind the objects handed out.
  std::int32_t SessionCountOperation();
  std::unique_ptr<HostSession> SessionOperation(std::int32_t index);
  std::unique_ptr<HostSession> CurrentSessionOperation();
  std::unique_ptr<HostSession> WindowOperation(const std::string& name);
  std::int32_t SessionIdOperation(std::int32_t handle) {
    CheckFailure("SessionID");
    const SessionState* session = FindSession(handle);
    if (session == nullptr) return handle;
    return session->declaration.id.value_or(handle);
  }
  void ShowTextOperation(const CallTarget& target, const std::string& text, std::int32_t color);
  std::int32_t SpecialCharOperation(const CallTarget& target, std::int32_t default_char);
  std::unique_ptr<HostSetting> MakeAliasOperation(const CallTarget& target, const std::string& name,
                                                  const std::string& value,
                                                  const std::string& class_name);
  std::int32_t HandleOperation(const CallTarget& target);
  std::unique_ptr<HostSetting> GetVariableOperation(const CallTarget& target,
                                                    const std::string& name,
                                                    const std::string& class_name);
  void CallCommandOperation(const CallTarget& target, std::int32_t id,
                            const std::vector<std::string>& params);
  std::string CallFunctionOperation(const CallTarget& target, std::int32_t id,
                                    const std::vector<std::string>& params);
  void CheckFailure(std::string_view operation) {
    if (check_ != nullptr) check_->Check(operation);
  }

  const SessionState* LookUpSession(std::int32_t handle) const;  // FindSession in the map
  PaneState& PaneOf(const CallTarget& target);
  PaneState& WindowPane(const std::string& name);  // opens it
  SessionState& SessionAt(std::int32_t handle);
  void RunPluginCommand(std::int32_t handle, std::int32_t com_id, const std::string& com_str);

  HostObserver& observer_;
  IzMUDPlugin* plugin_ = nullptr;
  std::map<std::int32_t, SessionState> sessions_;  // never erased from
  mutable const SessionState* last_found_ = nullptr;
  std::vector<std::int32_t> listed_;
  std::map<std::string, PaneState> windows_;  // never erased from
  std::pair<const std::string, PaneState>* last_window_ = nullptr;
  std::vector<std::string> window_order_;
  std::vector<CommandRecord> recorded_commands_;
  std::filesystem::path log_folder_;
  std::vector<std::filesystem::path> window_logs_;
  struct ProtectedFile {
    std::filesystem::path path;
    std::string role;
  };
  std::vector<ProtectedFile> protected_files_;
  LocalTime clock_ = kDefaultClock;
  OperationCheck* check_ = nullptr;
  CommandDefinitions commands_;
};

}  // namespace vesk
