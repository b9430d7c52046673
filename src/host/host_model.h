// What every host means, once: its sessions (handles, session numbers, the
// variable "Profile", command characters, aliases), its named windows with
// their logs, its clock and its command lines. The plugin reaches it through
// the HostApplication that CreateApplication hands out; every object handed
// out refers back to this model, and whatever is to be shown goes to the
// host's sink. Single-threaded, like the host.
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

#include "host/call_target.h"
#include "host/command_definitions.h"
#include "host/host_clock.h"
#include "host/host_sink.h"
#include "host/operation_check.h"
#include "plugin/host_services.h"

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

// What the host keeps of a session or window: where it is logged, and its
// aliases.
struct PaneState {
  std::optional<std::filesystem::path> log_file;
  std::map<std::string, AliasRecord> aliases;
};

struct SessionState {
  SessionDeclaration declaration;
  bool listed = false;
  PaneState pane;
};

// Whether CallCommand `id` with `params` starts a window's log.
bool IsLogWindowCommand(std::int32_t id, const std::vector<std::string>& params);

class HostModel {
 public:
  // `sink` must outlive this model.
  explicit HostModel(HostSink& sink);
  HostModel(const HostModel&) = delete;
  HostModel& operator=(const HostModel&) = delete;
  ~HostModel();

  // The application object for the plugin's factory. It and every object it
  // hands out must not outlive this model.
  std::unique_ptr<HostApplication> CreateApplication();

  // Lists the session, or declares it anew: it takes the new declaration and
  // moves to the end of the list. Its aliases and log stay.
  void DeclareSession(const SessionDeclaration& declaration);
  // Stops listing the session; its handle stays valid for events.
  void UnlistSession(std::int32_t handle);
  // Forgets the session altogether (a connection that has closed).
  void RemoveSession(std::int32_t handle);
  // Listed handles in list order.
  const std::vector<std::int32_t>& listed_sessions() const { return listed_; }

  // The session whose event runs, which CurrentSession gives (0 for none:
  // then CurrentSession gives the listed session declared last).
  void SetActingSession(std::int32_t handle) { acting_ = handle; }
  std::int32_t acting_session() const { return acting_; }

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
  // The role of the protected file that `path` leads to, or nullptr.
  const std::string* ProtectedAs(const std::filesystem::path& path) const;
  // The window logs started so far, each once, in the order they were first
  // started.
  const std::vector<std::filesystem::path>& window_logs() const { return window_logs_; }

  // The host's clock from now on; it does not advance by itself. Before it is
  // set, the machine's local time.
  void SetClock(const LocalTime& time) { clock_ = time; }
  LocalTime Now() const { return clock_ ? *clock_ : LocalTimeNow(); }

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
  // part that starts with the command character is a host command ("say
  // TEXT", a plugin command word); any other part is sent to the MUD. What
  // each part does outside the model goes to `sink`. Throws HostError when
  // aliases nest too deeply (an alias that runs itself).
  void RunCommandLine(std::int32_t handle, const std::string& line, CommandLineSink& sink);

  // Inspection. A handle or window the host does not know gives nullptr.
  // Inline, as every event asks for its session's id.
  const SessionState* FindSession(std::int32_t handle) const {
    if (last_found_ != nullptr && last_found_->declaration.handle == handle) return last_found_;
    return LookUpSession(handle);
  }
  const PaneState* FindWindow(const std::string& name) const;
  // Window names in the order in which they were opened.
  const std::vector<std::string>& window_names() const { return window_order_; }

 private:
  friend class ModelApplication;
  friend class ModelSession;
  friend class ModelSetting;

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
  // `known_pane` is the target's when the caller has it, else nullptr.
  void ShowTextOperation(const CallTarget& target, PaneState* pane, const std::string& text,
                         std::int32_t color);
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
  void StartWindowLog(const CallTarget& target, const std::string& file_name);

  const SessionState* LookUpSession(std::int32_t handle) const;  // FindSession in the map
  PaneState& PaneOf(const CallTarget& target);
  // A window as the model keeps it: its objects refer to its target.
  struct WindowState {
    CallTarget target;
    PaneState pane;
  };
  WindowState& OpenedWindow(const std::string& name);  // opens it
  SessionState& SessionAt(std::int32_t handle);

  HostSink& sink_;
  std::map<std::int32_t, SessionState> sessions_;
  mutable const SessionState* last_found_ = nullptr;  // reset when a session is removed
  std::vector<std::int32_t> listed_;
  std::int32_t acting_ = 0;
  std::map<std::string, WindowState> windows_;  // never erased from
  WindowState* last_window_ = nullptr;
  std::vector<std::string> window_order_;
  std::filesystem::path log_folder_;
  std::vector<std::filesystem::path> window_logs_;
  struct ProtectedFile {
    std::filesystem::path path;
    std::string role;
  };
  std::vector<ProtectedFile> protected_files_;
  std::optional<LocalTime> clock_;
  OperationCheck* check_ = nullptr;
  CommandDefinitions commands_;
};

}  // namespace vesk
