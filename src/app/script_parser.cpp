/*
 * Reads a session script line by line and gives up at the first fault, so a script with a fault
 * never yields a partial result. A line that is neither blank nor a '#' comment goes through
 * ParseLine for strict JSON, then KindOf for its one kind, then the reader of that kind, which
 * checks the members and converts their values. Small converters shared by the readers name the
 * member at fault. These helpers throw LineFault without knowing their place in the file;
 * ParseScript catches it and adds file and line.
 */
#include <array>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/input_error.h"
#include "app/script.h"
#include "plugin/release_kind.h"
#include "text/latin1_utf8.h"

namespace vesk {
namespace {

using Json = nlohmann::ordered_json;

// KindOf looks for these names among a line's members, so an event parameter cannot share one of
// them: the line would count as having two kinds. A new kind also needs a branch in ParseScript,
// whose final else takes the line for an event, and a place in the two messages of KindOf.
constexpr std::array<std::string_view, 6> kLineKinds = {"store", "session", "unlist",
                                                        "clock", "dialog",  "event"};

// A fault found in one line; the caller adds the file and line.
struct LineFault {
  // The type is unrelated to the JSON library's exceptions, so a fault thrown from the parser
  // callback passes the catch in ParseLine with its message unchanged.
  std::string message;
};

// For messages only: quotes inside the text are not escaped.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Host texts have one byte per character, so U+00E9 arrives as the bytes C3 A9 and leaves as the
// single byte E9. A text that cannot be mapped is a fault of the line; nothing is replaced or
// dropped.
std::string TextOf(std::string_view utf8, std::string_view what) {
  Latin1Problem problem;
  auto bytes = Latin1FromUtf8(utf8, &problem);
  if (!bytes) throw LineFault{problem.message + " in " + Quoted(what)};
  return std::move(*bytes);
}

std::string TextOf(const Json& value, std::string_view what) {
  if (!value.is_string()) throw LineFault{Quoted(what) + " must be a text"};
  // The explicit string_view selects the overload above; a std::string converts to Json as well,
  // which would make the call ambiguous.
  return TextOf(std::string_view(value.get_ref<const std::string&>()), what);
}

// The library stores a parsed whole number without a minus sign as unsigned and one with it as
// signed, hence the two branches. A value out of range, a fraction such as 1.0 and any other type
// all fall through to the same fault.
std::int32_t NumberOf(const Json& value, std::string_view what) {
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  if (value.is_number_unsigned()) {
    // Compared at full width before the cast: 4294967297 narrowed first would pass as 1.
    if (value.get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax)) {
      return static_cast<std::int32_t>(value.get<std::uint64_t>());
    }
  } else if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number >= kMin && number <= kMax) return static_cast<std::int32_t>(number);
  }
  throw LineFault{Quoted(what) + " must be a whole number from " + std::to_string(kMin) + " to " +
                  std::to_string(kMax)};
}

bool BooleanOf(const Json& value, std::string_view what) {
  if (!value.is_boolean()) throw LineFault{Quoted(what) + " must be true or false"};
  return value.get<bool>();
}

char CharacterOf(const Json& value, std::string_view what) {
  const std::string text = TextOf(value, what);
  // Counts bytes after the mapping to host text, so an accented Latin-1 letter, two bytes in the
  // script, is accepted. An empty text is refused.
  if (text.size() != 1) throw LineFault{Quoted(what) + " must be a single character"};
  return text[0];
}

// Keeps a misspelt member from being ignored: a session line with "sepp" fails here, where it
// would otherwise run with the default separator. The member that names the kind is allowed
// without being listed.
void RejectOtherMembers(const Json& line, std::string_view kind,
                        std::initializer_list<std::string_view> allowed = {}) {
  for (const auto& [key, value] : line.items()) {
    if (key == kind) continue;
    bool known = false;
    for (const auto name : allowed) known = known || key == name;
    if (!known)
      throw LineFault{"unknown member " + Quoted(key) + " in a " + std::string(kind) + " line"};
  }
}

StoreSeed StoreOf(const Json& line) {
  RejectOtherMembers(line, "store");
  const Json& content = line.at("store");
  if (!content.is_object()) throw LineFault{"\"store\" must be an object of sections"};
  StoreSeed seed;
  for (const auto& [section_name, section] : content.items()) {
    const std::string section_text = TextOf(std::string_view(section_name), "store section name");
    if (!section.is_object()) {
      throw LineFault{"store section " + Quoted(section_name) + " must be an object of keys"};
    }
    // Creates the section even when it has no keys, so an empty section stays in the seed.
    auto& keys = seed[section_text];
    for (const auto& [key, value] : section.items()) {
      keys[TextOf(std::string_view(key), "store key name")] = TextOf(value, key);
    }
  }
  return seed;
}

SessionDeclaration SessionOf(const Json& line) {
  RejectOtherMembers(line, "session", {"id", "profile", "cmd", "sep"});
  SessionDeclaration declaration;
  declaration.handle = NumberOf(line.at("session"), "session");
  if (line.contains("id")) declaration.id = NumberOf(line.at("id"), "id");
  // A null profile counts as not given. The other optional members have no such exception, and a
  // null there is a fault.
  if (line.contains("profile") && !line.at("profile").is_null()) {
    declaration.profile = TextOf(line.at("profile"), "profile");
  }
  if (line.contains("cmd")) declaration.command_char = CharacterOf(line.at("cmd"), "cmd");
  if (line.contains("sep")) declaration.separator = CharacterOf(line.at("sep"), "sep");
  return declaration;
}

ClockStep ClockOf(const Json& line) {
  RejectOtherMembers(line, "clock");
  const std::string text = TextOf(line.at("clock"), "clock");
  // The same parser as for the --clock option, so both take the same form.
  const auto time = ParseClockText(text);
  if (!time) throw LineFault{"\"clock\" must be a time of the form YYYY-MM-DDTHH:MM:SS"};
  return ClockStep{*time};
}

DialogAction ActionOf(const Json& item, const Settings& form) {
  // With exactly one member, the first entry below is the whole action. Two actions in one object
  // would have no clear order; the list gives them one.
  if (!item.is_object() || item.size() != 1) {
    throw LineFault{"a dialog action must be an object with one of click, dblclick, text, close"};
  }
  const std::string& kind = item.begin().key();
  const Json& value = item.begin().value();
  DialogAction action;
  if (kind == "click" || kind == "dblclick") {
    action.kind = kind == "click" ? DialogActionKind::Click : DialogActionKind::DoubleClick;
    action.control = TextOf(value, kind);
  } else if (kind == "text") {
    if (!value.is_array() || value.size() != 2) {
      throw LineFault{"\"text\" must be [CONTROL, VALUE]"};
    }
    action.kind = DialogActionKind::Text;
    action.control = TextOf(value[0], "text");
    action.text = TextOf(value[1], "text");
  } else if (kind == "close") {
    // Compared as JSON values, so 1 or "true" does not pass for true.
    if (value != true) throw LineFault{"\"close\" must be true"};
    action.kind = DialogActionKind::Close;
  } else {
    throw LineFault{"unknown dialog action " + Quoted(kind)};
  }
  // Runs once the action is complete. The form is const, so each action is checked against the
  // same state and not against what earlier actions in the list would have changed.
  if (auto problem = CheckDialogAction(form, action)) throw LineFault{*problem};
  return action;
}

DialogStep DialogOf(const Json& line, const Settings& form) {
  RejectOtherMembers(line, "dialog");
  const Json& actions = line.at("dialog");
  if (!actions.is_array()) throw LineFault{"\"dialog\" must be a list of actions"};
  DialogStep step;
  // The order of the list is kept. An empty list is accepted and gives a step without actions.
  for (const auto& item : actions) step.actions.push_back(ActionOf(item, form));
  return step;
}

// Does without RejectOtherMembers because the allowed members depend on the event: each one is
// looked up among the parameters declared for it. A parameter that the line leaves out keeps the
// default of EventParameters.
EventStep EventOf(const Json& line) {
  const Json& name = line.at("event");
  if (!name.is_string()) throw LineFault{"\"event\" must be the name of an operation"};
  const auto event = FindEventName(name.get_ref<const std::string&>());
  if (!event) throw LineFault{"unknown event " + Quoted(name.get_ref<const std::string&>())};
  EventStep step;
  step.event = *event;
  const auto parameters = ParametersOf(*event);
  for (const auto& [key, value] : line.items()) {
    if (key == "event") continue;
    const ParameterSpec* declared = nullptr;
    for (const auto& parameter : parameters) {
      if (parameter.name == key) declared = &parameter;
    }
    if (declared == nullptr) {
      throw LineFault{Quoted(name.get_ref<const std::string&>()) + " has no parameter " +
                      Quoted(key)};
    }
    // The declared kind decides how the value is read, not the JSON type, so a number given for a
    // text parameter is a fault and is not converted.
    switch (declared->kind) {
      case ParameterKind::Text:
        SetTextParameter(step.parameters, key, TextOf(value, key));
        break;
      case ParameterKind::Number:
        SetNumberParameter(step.parameters, key, NumberOf(value, key));
        break;
      case ParameterKind::Boolean:
        SetBooleanParameter(step.parameters, key, BooleanOf(value, key));
        break;
    }
  }
  // Kind has a fixed set of names on top of being a text. The test waits until all members are
  // read, so a line that leaves Kind out is judged too, by its default value.
  if (step.event == EventName::ReleaseHeldBackText && !ReleaseKindNamed(step.parameters.Kind)) {
    std::string names;
    for (const std::string_view kind : kReleaseKindNames) {
      names += (names.empty() ? "" : ", ") + std::string(kind);
    }
    throw LineFault{"\"Kind\" must be one of " + names};
  }
  return step;
}

// Finds the kind by presence, wherever the member stands in the line. The returned view points
// into kLineKinds, so it stays valid after the line is gone.
std::string_view KindOf(const Json& line) {
  std::vector<std::string_view> found;
  for (const auto kind : kLineKinds) {
    if (line.contains(kind)) found.push_back(kind);
  }
  if (found.size() == 1) return found[0];
  if (found.empty()) {
    throw LineFault{"a line needs one of store, session, unlist, clock, dialog, event"};
  }
  // Names each kind that was found, as in "session" and "clock", so the author sees which members
  // clash.
  std::string names;
  for (const auto kind : found) names += (names.empty() ? "" : " and ") + Quoted(kind);
  throw LineFault{
      "a line may have only one of store, session, unlist, clock, dialog, event, "
      "not " +
      names};
}

std::string JsonProblem(const nlohmann::json::exception& error) {
  std::string text = error.what();
  // Drop the library's "[json.exception.parse_error.101] " tag.
  if (const auto end = text.find("] ");
      !text.empty() && text[0] == '[' && end != std::string::npos) {
    // Cuts through the first "] ", both characters included. A message that does not open with a
    // bracket is kept whole.
    text.erase(0, end + 2);
  }
  return "invalid JSON: " + text;
}

// Parses one line strictly: a NUL byte (where the JSON reader would stop
// reading, taking what follows for the end of the line) and a member named
// twice in one object (where it would keep one of them) are faults.
Json ParseLine(std::string_view raw) {
  if (const auto nul = raw.find('\0'); nul != std::string_view::npos) {
    throw LineFault{"a NUL byte at column " + std::to_string(nul + 1)};
  }
  // A stack with one set per open object: the same name may appear in an outer and an inner
  // object, or in two objects side by side, but not twice in one. A key event comes only inside an
  // object, so back() always has a set to look at.
  std::vector<std::set<std::string>> members;  // of each object being read
  const Json::parser_callback_t check = [&members](int /*depth*/, Json::parse_event_t event,
                                                   Json& parsed) {
    if (event == Json::parse_event_t::object_start) {
      members.emplace_back();
    } else if (event == Json::parse_event_t::object_end) {
      members.pop_back();
    } else if (event == Json::parse_event_t::key) {
      const std::string& name = parsed.get_ref<const std::string&>();
      if (!members.back().insert(name).second) {
        throw LineFault{"the member " + Quoted(name) + " is given twice"};
      }
    }
    // True keeps the value; false would make the parser discard it from the result.
    return true;
  };
  try {
    return Json::parse(raw.begin(), raw.end(), check);
  } catch (const nlohmann::json::exception& error) {
    throw LineFault{JsonProblem(error)};
  }
}

// A '#' starts a comment only as the first character after blanks. Later in a line it is left to
// the JSON reader.
bool IsSkipped(std::string_view line) {
  const auto first = line.find_first_not_of(" \t\r");
  return first == std::string_view::npos || line[first] == '#';
}

}  // namespace

Script ParseScript(std::string_view text, const std::string& file_name, const Settings& form) {
  Script script;
  bool seen_step = false;
  bool seen_store = false;
  int line_number = 0;
  std::size_t start = 0;
  // With "a\n" the first pass sets start to 2, the size of the text, and the loop ends, so a final
  // newline adds no empty line. A last line without a newline is read up to the end of the text.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(start, end - start);
    start = end + 1;
    // Counted before blank and comment lines are skipped, so the numbers in messages and in
    // ScriptLine match the file.
    ++line_number;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (IsSkipped(raw)) continue;
    try {
      const Json line = ParseLine(raw);
      if (!line.is_object()) throw LineFault{"a line must be a JSON object"};
      const std::string_view kind = KindOf(line);
      if (kind == "store") {
        // Tested before seen_step, which the first store line sets as well; in the other order a
        // second store would get the message about being the first line.
        if (seen_store) throw LineFault{"a second \"store\" line; the store is given once"};
        if (seen_step) throw LineFault{"\"store\" must be the first line"};
        script.store = StoreOf(line);
        seen_store = true;
      } else if (kind == "session") {
        script.lines.push_back({line_number, SessionOf(line)});
      } else if (kind == "unlist") {
        RejectOtherMembers(line, "unlist");
        script.lines.push_back({line_number, UnlistStep{NumberOf(line.at("unlist"), "unlist")}});
      } else if (kind == "clock") {
        script.lines.push_back({line_number, ClockOf(line)});
      } else if (kind == "dialog") {
        script.lines.push_back({line_number, DialogOf(line, form)});
      } else {
        script.lines.push_back({line_number, EventOf(line)});
      }
      // Skipped lines do not get here, so comments and blank lines may stand before the store.
      seen_step = true;
    } catch (const LineFault& fault) {
      throw InputErrorAt(file_name, line_number, fault.message);
    } catch (const nlohmann::json::exception& error) {
      throw InputErrorAt(file_name, line_number, JsonProblem(error));
    }
  }
  return script;
}

}  // namespace vesk
