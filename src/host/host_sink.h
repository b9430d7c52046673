// Where a host's text goes: the one part of a host that is its own. The host
// model answers every question the plugin asks and keeps every session,
// window, alias and log; it hands its sink only what is to be shown, sent or
// told. The simulated host records it, the live host writes it to its
// clients, the replay to its output files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/call_target.h"

namespace vesk {

class HostSink {
 public:
  virtual ~HostSink() = default;

  // The plugin's ShowText(text, color) on `target`, already written to the
  // pane's log. The host shows each text as a line of its own: `line_end` is
  // what ends it there (CR LF, or nothing when `text` ends a line already).
  virtual void Show(const CallTarget& target, const std::string& text, std::string_view line_end,
                    std::int32_t color) = 0;

  // A trouble of the host's own that it tells its user without failing the
  // plugin's call, as a window log that cannot be written.
  virtual void Warn(const std::string& warning) = 0;

  // Calls that show nothing, told once the model has done them. Nothing by
  // default.
  virtual void AliasMade(const CallTarget& target, const std::string& name,
                         const std::string& value, const std::string& class_name);
  virtual void CommandCalled(const CallTarget& target, std::int32_t id,
                             const std::vector<std::string>& params);
};

// What a command line of a session does outside the model (see
// HostModel::RunCommandLine).
class CommandLineSink {
 public:
  virtual ~CommandLineSink() = default;

  // The host's "say" command: `text` is shown as a line in the session.
  virtual void Say(std::int32_t handle, const std::string& text) = 0;
  // A part that is no host command goes to the MUD.
  virtual void SendToMud(std::int32_t handle, std::string_view part) = 0;
  // A plugin command word, with the rest of the part after the word and one
  // blank: the host calls IzMUDPlugin_plugCommand, as its own event.
  virtual void RunPluginCommand(std::int32_t handle, std::int32_t com_id,
                                const std::string& com_str) = 0;
  // A host command (after the command character) that the host does not know.
  virtual void UnknownCommand(std::int32_t handle, std::string_view command) = 0;
};

}  // namespace vesk
