// The host client's objects as the plugin sees them: the application, its
// sessions and windows, and settings such as variables and aliases. Abstract
// so that any host (the simulated one, a live proxy, a test double) can serve
// them. Every operation may throw HostError; the plugin does not catch it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vesk {

// A setting the host keeps for a session: a variable or an alias.
class HostSetting {
 public:
  virtual ~HostSetting() = default;

  // The setting's text.
  virtual std::string Value() = 0;
};

// A session (one connection window) or a named window of the host.
class HostSession {
 public:
  virtual ~HostSession() = default;

  // Shows `text` (lines end in CR LF; ANSI colours and MXP are honoured) in
  // the colour numbered `color`.
  virtual void ShowText(const std::string& text, std::int32_t color) = 0;

  // The session's command character (for `default_char` '#') or command
  // separator (for ';'), as a character code.
  virtual std::int32_t SpecialChar(std::int32_t default_char) = 0;

  // (Re)defines the alias `name` in the host class `class_name`: a command
  // line equal to `name` then runs `value`. Returns the alias.
  virtual std::unique_ptr<HostSetting> MakeAlias(const std::string& name, const std::string& value,
                                                 const std::string& class_name) = 0;

  // The handle H that the host passes in this session's events.
  virtual std::int32_t Handle() = 0;

  // The variable `name` of class `class_name`; nullptr when there is none.
  virtual std::unique_ptr<HostSetting> GetVariable(const std::string& name,
                                                   const std::string& class_name) = 0;

  // Runs host command `id`. 101 with [file name] on a window logs that window
  // to the file from then on.
  virtual void CallCommand(std::int32_t id, const std::vector<std::string>& params) = 0;

  // Runs host function `id` and returns its text. 32 with ["cyan", "high"]
  // gives a colour number for ShowText in decimal; 196 with [pattern] gives
  // the current local time written in the host's time pattern.
  virtual std::string CallFunction(std::int32_t id, const std::vector<std::string>& params) = 0;
};

// The running host client. The plugin keeps one for its whole life.
class HostApplication {
 public:
  virtual ~HostApplication() = default;

  // The number of open sessions.
  virtual std::int32_t SessionCount() = 0;

  // The open session at `index`, counted from 0.
  virtual std::unique_ptr<HostSession> Session(std::int32_t index) = 0;

  // The session the host regards as current.
  virtual std::unique_ptr<HostSession> CurrentSession() = 0;

  // The window named `name`, which the host opens when it is not open yet.
  virtual std::unique_ptr<HostSession> Window(const std::string& name) = 0;

  // A number that identifies the session of handle `handle` for as long as it
  // is open. Two handles of one session give the same number.
  virtual std::int32_t SessionID(std::int32_t handle) = 0;
};

}  // namespace vesk
