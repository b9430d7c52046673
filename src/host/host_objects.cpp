// The objects a host hands the plugin. Each is a thin handle on the model: it
// names its session or window, and every call goes to the model's operation
// of the same name.
#include <utility>

#include "host/host_model.h"
#include "plugin/platform_error.h"
#include "plugin/plugin_constants.h"

namespace vesk {

// Holds its own text, so a later change of the alias or the profile in the model does not show in
// an object already handed out. The model is used only for the failure check in Value.
class ModelSetting final : public HostSetting {
 public:
  ModelSetting(HostModel& host, std::string value) : host_(host), value_(std::move(value)) {}

  std::string Value() override {
    host_.CheckFailure("Value");
    return value_;
  }

 private:
  HostModel& host_;
  std::string value_;
};

// One class serves sessions and windows, and the constructor decides which. target_ is a
// reference: for a session it refers to this object's own session_target_, for a window to the
// target in the model's record. A copy of a session's object would therefore still refer to the
// first object's target, so these objects are best left behind the unique_ptr they are created in.
class ModelSession final : public HostSession {
 public:
  // A session's object, whose pane is looked up with each call.
  ModelSession(HostModel& host, std::int32_t handle)
      : host_(host), session_target_(CallTarget::Session(handle)), target_(session_target_) {}
  // A window's object: its target and pane are the model's own, which stay
  // where they are (windows are never closed).
  ModelSession(HostModel& host, const CallTarget& window_target, PaneState& pane)
      : host_(host), target_(window_target), pane_(&pane) {}

  void ShowText(const std::string& text, std::int32_t color) override {
    // pane_ is null for a session, so the operation gets no pane from here in that case; a window
    // passes the one it already has.
    host_.ShowTextOperation(target_, pane_, text, color);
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
  HostModel& host_;
  CallTarget session_target_;  // a session's; empty for a window
  const CallTarget& target_;
  // Stays null for a session, because RemoveSession can destroy a session's record while an object
  // for it still exists.
  PaneState* pane_ = nullptr;
};

// Holds nothing but the reference to the model, so all application objects of one model show the
// same sessions and windows.
class ModelApplication final : public HostApplication {
 public:
  explicit ModelApplication(HostModel& host) : host_(host) {}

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
  HostModel& host_;
};

std::unique_ptr<HostApplication> HostModel::CreateApplication() {
  return std::make_unique<ModelApplication>(*this);
}

// The index is a place in the list as it is now, but the object keeps the handle, so it goes on
// naming the same session when the list changes. With handles 5 and 9 listed, index 1 gives 9, and
// index 2 throws.
std::unique_ptr<HostSession> HostModel::SessionOperation(std::int32_t index) {
  CheckFailure("Session");
  if (index < 0 || static_cast<std::size_t>(index) >= listed_.size()) {
    throw HostError("no session at index " + std::to_string(index));
  }
  return std::make_unique<ModelSession>(*this, listed_[static_cast<std::size_t>(index)]);
}

// The acting session wins even when it is not listed. With none acting and 5 and 9 listed in that
// order, the result is 9, the last declared.
std::unique_ptr<HostSession> HostModel::CurrentSessionOperation() {
  CheckFailure("CurrentSession");
  if (acting_ != 0) return std::make_unique<ModelSession>(*this, acting_);
  if (listed_.empty()) throw HostError("there is no current session");
  return std::make_unique<ModelSession>(*this, listed_.back());
}

// Asking for a window opens it, so a new name is not an error. The object keeps references into
// the model's record, which hold because windows_ is never erased from.
std::unique_ptr<HostSession> HostModel::WindowOperation(const std::string& name) {
  CheckFailure("Window");
  WindowState& window = OpenedWindow(name);
  return std::make_unique<ModelSession>(*this, window.target, window.pane);
}

std::unique_ptr<HostSetting> HostModel::MakeAliasOperation(const CallTarget& target,
                                                           const std::string& name,
                                                           const std::string& value,
                                                           const std::string& class_name) {
  // Checked before anything changes, so a planned failure leaves the aliases as they were and the
  // sink hears nothing.
  CheckFailure("MakeAlias");
  // The name alone is the key: a second alias of the same name replaces the first even when its
  // class differs.
  PaneOf(target).aliases[name] = AliasRecord{name, value, class_name};
  // The sink is told once the alias is stored, so it finds the new value if it looks at the model.
  sink_.AliasMade(target, name, value, class_name);
  return std::make_unique<ModelSetting>(*this, value);
}

std::unique_ptr<HostSetting> HostModel::GetVariableOperation(const CallTarget& target,
                                                             const std::string& name,
                                                             const std::string& class_name) {
  CheckFailure("GetVariable");
  // The profile of a session is the only variable kept here. Windows, other names and other
  // classes give nullptr rather than an exception, as do an unknown session and one without a
  // profile below, so a caller has to test the result.
  if (target.is_window || name != kProfileVariable || class_name != kHostClassName) return nullptr;
  const SessionState* session = FindSession(target.handle);
  if (session == nullptr || !session->declaration.profile) return nullptr;
  return std::make_unique<ModelSetting>(*this, *session->declaration.profile);
}

}  // namespace vesk
