/*
 * Keeps in memory what the host model shows, sends or runs, and passes the plugin's doings on to
 * the observer. Plugin calls enter the model and come back through the HostSink overrides; command
 * lines enter by RunCommandLine and come back through the CommandLineSink ones. Both write to the
 * same per-session records, which are made on first use, so a session's text keeps the order in
 * which things happened.
 */
#include "host/sim_host.h"

#include <optional>

#include "plugin/platform_error.h"

namespace vesk {

SimHost::SimHost(HostObserver& observer) : observer_(observer) { model_.SetClock(kDefaultClock); }

SimHost::~SimHost() = default;

void SimHost::ShowMudOutput(std::int32_t handle, const std::string& text) {
  SessionRecord(handle).text += text;
}

// A session the model knows but that has no record yet gives a shared empty record. That pointer
// never fills in later, so look the session up again after more output.
const RecordedSession* SimHost::FindSession(std::int32_t handle) const {
  const auto found = sessions_.find(handle);
  if (found != sessions_.end()) return &found->second;
  static const RecordedSession kNothingRecorded;
  return model_.FindSession(handle) == nullptr ? nullptr : &kNothingRecorded;
}

const RecordedWindow* SimHost::FindWindow(const std::string& name) const {
  const auto found = windows_.find(name);
  if (found != windows_.end()) return &found->second;
  static const RecordedWindow kNothingShown;
  return model_.FindWindow(name) == nullptr ? nullptr : &kNothingShown;
}

void SimHost::Show(const CallTarget& target, const std::string& text, std::string_view line_end,
                   std::int32_t color) {
  std::string& shown =
      target.is_window ? WindowRecord(target.window).text : SessionRecord(target.handle).text;
  shown += text;
  if (!line_end.empty()) shown += line_end;
  // The observer gets the text as the plugin passed it, without the line end added to the record.
  observer_.OnShowText(target, text, color);
}

void SimHost::CommandCalled(const CallTarget& target, std::int32_t id,
                            const std::vector<std::string>& params) {
  // A command that starts a window log is left out of the recorded commands, yet the observer
  // still hears of it.
  if (!IsLogWindowCommand(id, params)) recorded_commands_.push_back({target, id, params});
  observer_.OnCallCommand(target, id, params);
}

void SimHost::Say(std::int32_t handle, const std::string& text) {
  RecordedSession& session = SessionRecord(handle);
  session.text += text;
  session.text += "\r\n";
}

void SimHost::SendToMud(std::int32_t handle, std::string_view part) {
  SessionRecord(handle).sent.emplace_back(part);
}

void SimHost::UnknownCommand(std::int32_t handle, std::string_view command) {
  SessionRecord(handle).unknown_commands.emplace_back(command);
}

void SimHost::RunPluginCommand(std::int32_t handle, std::int32_t com_id,
                               const std::string& com_str) {
  // Thrown before the start is reported, so the observer sees no start without a command having
  // been tried.
  if (plugin_ == nullptr) throw HostError("no plugin is loaded to run its commands");
  observer_.OnPluginCommandStart(handle, com_id, com_str);
  std::optional<std::string> error;
  try {
    plugin_->IzMUDPlugin_plugCommand(handle, com_id, com_str, "");
  } catch (const PlatformError& failure) {
    // The host is this event's boundary: it reports the failure and carries on.
    error = failure.what();
  }
  observer_.OnPluginCommandEnd(handle, com_id, com_str, error);
}

RecordedSession& SimHost::SessionRecord(std::int32_t handle) { return sessions_[handle]; }

RecordedWindow& SimHost::WindowRecord(const std::string& name) {
  // The plugin shows text in its capture window with every chunk that
  // captures; windows are never closed, so a found one stays where it is.
  if (last_window_ != nullptr && last_window_->first == name) return last_window_->second;
  // try_emplace leaves an existing record untouched and makes an empty one otherwise. Map nodes
  // keep their address when other windows are added, so the cached pointer stays valid.
  last_window_ = &*windows_.try_emplace(name).first;
  return last_window_->second;
}

}  // namespace vesk
