// A session script: the host's side of a session, one step a line, as read
// from a JSON Lines file and checked as a whole before anything runs. Texts
// are host texts (bytes), already mapped from the script's UTF-8.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/event_catalog.h"
#include "host/doubles/dialog_action.h"
#include "host/host_clock.h"
#include "host/sim_host.h"

namespace vesk {

class Settings;

// The settings store's content before the plugin exists: section -> key ->
// value, all under the plugin's application.
using StoreSeed = std::map<std::string, std::map<std::string, std::string>>;

struct UnlistStep {
  std::int32_t handle = 0;
};
struct ClockStep {
  LocalTime time;
};
struct DialogStep {
  std::vector<DialogAction> actions;
};
struct EventStep {
  EventName event = EventName::Init;
  EventParameters parameters;
};

using ScriptStep = std::variant<SessionDeclaration, UnlistStep, ClockStep, DialogStep, EventStep>;

struct ScriptLine {
  int line_number = 0;  // in the script's file, from 1
  ScriptStep step;
};

struct Script {
  StoreSeed store;
  std::vector<ScriptLine> lines;
};

// Reads the whole script `text` of the file called `file_name`. `form` is a
// settings form in its designed state, against which dialog actions are
// checked. Throws InputError naming the file and line of the first fault.
Script ParseScript(std::string_view text, const std::string& file_name, const Settings& form);

}  // namespace vesk
