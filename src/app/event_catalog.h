// The host's calls into the plugin as scripts name them: each operation of
// IzMUDPlugin without its prefix, with its parameters by the interface's names
// and the kind of value each takes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vesk {

enum class EventName {
  Register,
  Version,
  Init,
  Close,
  AddCommands,
  plugCommand,
  plugFunction,
  AddMenu,
  Menu,
  UserInput,
  Parse,
  MUDInput,
  Update,
  LoadSettings,
  SaveSettings,
  CaptureOutput,
  Status,
  OpenThread,
  CloseThread,
  OnConnect,
  OnDisconnect,
  CanCapture,
  ReleaseHeldBackText,
};

enum class ParameterKind { Text, Number, Boolean };

struct ParameterSpec {
  std::string_view name;
  ParameterKind kind;
};

// The values of one call. A parameter the script leaves out is the empty
// text, 0 or false; each operation reads only its own parameters.
// NOLINTBEGIN(readability-identifier-naming): the interface fixes the names.
struct EventParameters {
  std::int32_t H = 0;
  std::string P;
  std::int32_t ComID = 0;
  std::string ComStr;
  std::string Name;
  std::string Company;
  std::string Description;
  std::string Version;
  std::string HelpFile;
  bool LoadDef = false;
  std::string Filename;
  std::int32_t ComVersion = 0;
  std::int32_t MenuIndex = 0;
  std::string Caption;
  std::string HelpStr;
  std::int32_t m = 0;
  bool SendToMUD = false;
  bool isprompt = false;
  bool DoGag = false;
  bool DoUpdate = false;
  std::int32_t l = 0;
  std::string AsciiText;
  std::string RawText;
  std::int32_t Stat = 0;
  std::string Host;
  std::int32_t Port = 0;
  std::string Kind;  // a ReleaseKind's name
};
// NOLINTEND(readability-identifier-naming)

// The operation called `name` in scripts; std::nullopt for an unknown name.
std::optional<EventName> FindEventName(std::string_view name);
std::string_view EventNameText(EventName event);

// The operation's parameters in the interface's order.
std::span<const ParameterSpec> ParametersOf(EventName event);

// Whether the operation names a session (has the parameter H).
bool HasSessionHandle(EventName event);

// Stores `value` as parameter `name` of `parameters`; `name` must be one of
// the operation's parameters of the matching kind.
void SetTextParameter(EventParameters& parameters, std::string_view name, std::string value);
void SetNumberParameter(EventParameters& parameters, std::string_view name, std::int32_t value);
void SetBooleanParameter(EventParameters& parameters, std::string_view name, bool value);

}  // namespace vesk
