// The objects the simulated host hands the plugin. Each is a thin handle on
// the SimHost's state: it names its session or window, and every call goes to
// the host's operation of the same name.
#include <utility>

#include "host/sim_host.h"
#include "plugin/platform_error.h"
#include "plugin/plugin_constants.h"

namespace vesk {

// Holds the value as it was when the object was made, so a later change to the alias or profile
// does not show here. Each read still consults the failure plan and can throw.
class SimHostSetting final : public HostSetting {
 public:
  SimHostSetting(SimHost& host, std::string value) : host_(host), value_(std::move(value)) {}

  std::string Value() override {
    host_.CheckFailure("Value");
    return value_;
  }

 private:
  SimHost& host_;
  std::string value_;
};

// Serves sessions and named windows alike; `target_` tells the host which one is meant. It owns
// its copy of the target but only refers to the host.
class SimHostSession final : public HostSession {
 public:
  SimHostSession(SimHost& host, CallTarget target) : host_(host), target_(std::move(target)) {}

  void ShowText(const std::string& text, std::int32_t color) override {
    host_.ShowTextOperation(target_, text, color);
  }
  std::int32_t SpecialChar(std::int32_t default_char) override {
    return host_.SpecialCharOperation(target_, default_char);
  }
  std::unique_ptr<HostSetting> MakeAlias(const std::string& name, const std::string& value,
                                         const std::string& class_name) override {
    return host_.MakeAliasOperation(target_, name, value, class_name);
  }
  std::int32_t Handle() override { return host_.HandleOperation(target_); }
  std::unique_ptr<HostSetting> GetVariable(const std::string& name,
                                           const std::string& class_name) override {
    return host_.GetVariableOperation(target_, name, class_name);
  }
  void CallCommand(std::int32_t id, const std::vector<std::string>& params) override {
    host_.CallCommandOperation(target_, id, params);
  }
  std::string CallFunction(std::int32_t id, const std::vector<std::string>& params) override {
    return host_.CallFunctionOperation(target_, id, params);
  }

 private:
  SimHost& host_;
  CallTarget target_;
};

// The plugin's entry point to the host: session and window objects are obtained through it.
class SimHostApplication final : public HostApplication {
 public:
  explicit SimHostApplication(SimHost& host) : host_(host) {}

  std::int32_t SessionCount() override { return host_.SessionCountOperation(); }
  std::unique_ptr<HostSession> Session(std::int32_t index) override {
    return host_.SessionOperation(index);
  }
  std::unique_ptr<HostSession> CurrentSession() override { return host_.CurrentSessionOperation(); }
  std::unique_ptr<HostSession> Window(const std::string& name) override {
    return host_.WindowOperation(name);
  }
  std::int32_t SessionID(std::int32_t handle) override { return host_.SessionIdOperation(handle); }

 private:
  SimHost& host_;
};

// The caller owns the result, but it and the objects obtained from it keep a reference to this
// host and must not outlive it.
std::unique_ptr<HostApplication> SimHost::CreateApplication() {
  return std::make_unique<SimHostApplication>(*this);
}

// `index` is a zero-based position in `listed_`, not a handle: with handles 7 and 9 listed, index
// 1 gives session 9 and index 2 throws. The returned object keeps the handle, so later changes to
// the list do not make it point at another session.
std::unique_ptr<HostSession> SimHost::SessionOperation(std::int32_t index) {
  // Comes before the index check, so a planned failure is what the caller sees even for a bad
  // index.
  CheckFailure("Session");
  if (index < 0 || static_cast<std::size_t>(index) >= listed_.size()) {
    throw HostError("no session at index " + std::to_string(index));
  }
  return std::make_unique<SimHostSession>(
      *this, CallTarget::Session(listed_[static_cast<std::size_t>(index)]));
}

std::unique_ptr<HostSession> SimHost::CurrentSessionOperation() {
  CheckFailure("CurrentSession");
  // Needed before back(), which is undefined on an empty list. The last listed session counts as
  // the current one.
  if (listed_.empty()) throw HostError("there is no current session");
  return std::make_unique<SimHostSession>(*this, CallTarget::Session(listed_.back()));
}

std::unique_ptr<HostSession> SimHost::WindowOperation(const std::string& name) {
  // The planned failure is checked inside this call, so when it throws no session object is made.
  OpenWindow(name);
  return WindowSession(name);
}

void SimHost::OpenWindow(const std::string& name) {
  CheckFailure("Window");
  WindowPane(name);
}

// Only wraps the name: it neither consults the failure plan nor touches the window's pane.
std::unique_ptr<HostSession> SimHost::WindowSession(const std::string& name) {
  return std::make_unique<SimHostSession>(*this, CallTarget::Window(name));
}

std::unique_ptr<HostSetting> SimHost::MakeAliasOperation(const CallTarget& target,
                                                         const std::string& name,
                                                         const std::string& value,
                                                         const std::string& class_name) {
  // Checked before anything is stored, so a planned failure leaves the aliases as they were and
  // reports nothing.
  CheckFailure("MakeAlias");
  // The name alone is the key: making an alias again replaces both its value and its class, even
  // when the class differs.
  PaneOf(target).aliases[name] = AliasRecord{name, value, class_name};
  observer_.OnMakeAlias(target, name, value, class_name);
  return std::make_unique<SimHostSetting>(*this, value);
}

std::unique_ptr<HostSetting> SimHost::GetVariableOperation(const CallTarget& target,
                                                           const std::string& name,
                                                           const std::string& class_name) {
  // A planned failure throws, whereas a variable that does not exist gives nullptr; callers have
  // to handle both.
  CheckFailure("GetVariable");
  // The one variable offered is a session's "Profile" in the host's own class; windows have none.
  if (target.is_window || name != "Profile" || class_name != kHostClassName) return nullptr;
  const SessionState* session = FindSession(target.handle);
  // Covers a handle whose session is not found and a session declared without a profile, so the
  // dereference below has a value.
  if (session == nullptr || !session->declaration.profile) return nullptr;
  return std::make_unique<SimHostSetting>(*this, *session->declaration.profile);
}

}  // namespace vesk
