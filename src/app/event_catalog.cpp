/*
 * Constant tables tie each host call to its script name and its ordered, typed parameters, and tie
 * each parameter name to the EventParameters field that holds its value. A script's word becomes
 * an EventName through FindEventName; that value then indexes the call's row, from which
 * ParametersOf gives the names and kinds to read. The kind decides which of the three setters a
 * value goes to, and the setter finds the field by name. The functions keep no state between
 * calls: only the caller's EventParameters changes.
 */
#include "app/event_catalog.h"

#include <array>
#include <cassert>
#include <utility>

namespace vesk {
namespace {

constexpr ParameterKind kText = ParameterKind::Text;
constexpr ParameterKind kNumber = ParameterKind::Number;
constexpr ParameterKind kBoolean = ParameterKind::Boolean;

// Each name in these lists must also be a key in the member table of its kind further down, or the
// setter for it finds no field.
constexpr std::array<ParameterSpec, 6> kRegister = {{{"Name", kText},
                                                     {"Company", kText},
                                                     {"Description", kText},
                                                     {"Version", kText},
                                                     {"HelpFile", kText},
                                                     {"LoadDef", kBoolean}}};
constexpr std::array<ParameterSpec, 2> kAddCommands = {
    {{"Filename", kText}, {"ComVersion", kNumber}}};
// plugCommand and plugFunction share this list; they differ only in that the latter returns a
// text.
constexpr std::array<ParameterSpec, 4> kCommand = {
    {{"H", kNumber}, {"ComID", kNumber}, {"ComStr", kText}, {"P", kText}}};
constexpr std::array<ParameterSpec, 5> kAddMenu = {{{"MenuIndex", kNumber},
                                                    {"Caption", kText},
                                                    {"HelpStr", kText},
                                                    {"ComID", kNumber},
                                                    {"m", kNumber}}};
constexpr std::array<ParameterSpec, 2> kMenu = {{{"H", kNumber}, {"ComID", kNumber}}};
constexpr std::array<ParameterSpec, 3> kUserInput = {
    {{"H", kNumber}, {"P", kText}, {"SendToMUD", kBoolean}}};
constexpr std::array<ParameterSpec, 5> kParse = {{{"H", kNumber},
                                                  {"P", kText},
                                                  {"isprompt", kBoolean},
                                                  {"DoGag", kBoolean},
                                                  {"DoUpdate", kBoolean}}};
constexpr std::array<ParameterSpec, 2> kMudInput = {{{"H", kNumber}, {"P", kText}}};
constexpr std::array<ParameterSpec, 1> kHandleOnly = {{{"H", kNumber}}};
// Without an H here, HasSessionHandle is false for LoadSettings and its trace line carries no
// session.
constexpr std::array<ParameterSpec, 2> kLoadSettings = {{{"P", kText}, {"l", kNumber}}};
constexpr std::array<ParameterSpec, 3> kCaptureOutput = {
    {{"H", kNumber}, {"AsciiText", kText}, {"RawText", kText}}};
constexpr std::array<ParameterSpec, 1> kStatus = {{{"Stat", kNumber}}};
// P is left out although the call takes it: the plugin fills it, and the dispatcher reports it
// afterwards.
constexpr std::array<ParameterSpec, 2> kRelease = {{{"H", kNumber}, {"Kind", kText}}};
constexpr std::array<ParameterSpec, 4> kOpenThread = {
    {{"H", kNumber}, {"Name", kText}, {"Host", kText}, {"Port", kNumber}}};

// The name and the parameters are views, so what they refer to must live as long as the table;
// string literals and the namespace-scope arrays above do.
struct EventEntry {
  EventName event;
  std::string_view name;
  std::span<const ParameterSpec> parameters;
};

// Rows stand in the order of the EventName enumerators, because EntryOf uses the enumerator's
// value as the index: Parse has the value 10 and is found at kEvents[10]. A new enumerator needs
// its row at the same position and a larger array size. A row with {} is a call without
// parameters.
const std::array<EventEntry, 23> kEvents = {{
    {EventName::Register, "Register", kRegister},
    {EventName::Version, "Version", {}},
    {EventName::Init, "Init", {}},
    {EventName::Close, "Close", {}},
    {EventName::AddCommands, "AddCommands", kAddCommands},
    {EventName::plugCommand, "plugCommand", kCommand},
    {EventName::plugFunction, "plugFunction", kCommand},
    {EventName::AddMenu, "AddMenu", kAddMenu},
    {EventName::Menu, "Menu", kMenu},
    {EventName::UserInput, "UserInput", kUserInput},
    {EventName::Parse, "Parse", kParse},
    {EventName::MUDInput, "MUDInput", kMudInput},
    {EventName::Update, "Update", kHandleOnly},
    {EventName::LoadSettings, "LoadSettings", kLoadSettings},
    {EventName::SaveSettings, "SaveSettings", {}},
    {EventName::CaptureOutput, "CaptureOutput", kCaptureOutput},
    {EventName::Status, "Status", kStatus},
    {EventName::OpenThread, "OpenThread", kOpenThread},
    {EventName::CloseThread, "CloseThread", kHandleOnly},
    {EventName::OnConnect, "OnConnect", kHandleOnly},
    {EventName::OnDisconnect, "OnDisconnect", kHandleOnly},
    {EventName::CanCapture, "CanCapture", {}},
    {EventName::ReleaseHeldBackText, "ReleaseHeldBackText", kRelease},
}};

const EventEntry& EntryOf(EventName event) {
  const auto& entry = kEvents[static_cast<std::size_t>(event)];
  // Stops a debug build when a row and its enumerator have drifted apart, which would otherwise
  // give one call the name and parameters of another.
  assert(entry.event == event);
  return entry;
}

using TextMember = std::string EventParameters::*;
using NumberMember = std::int32_t EventParameters::*;
using BooleanMember = bool EventParameters::*;

// Pointers to members let one setter reach every text field by name. There is one table for each
// kind because the pointer types differ, so a name is found only under its own kind: "LoadDef" is
// not here but in kBooleanMembers.
const std::array<std::pair<std::string_view, TextMember>, 14> kTextMembers = {{
    {"P", &EventParameters::P},
    {"ComStr", &EventParameters::ComStr},
    {"Name", &EventParameters::Name},
    {"Company", &EventParameters::Company},
    {"Description", &EventParameters::Description},
    {"Version", &EventParameters::Version},
    {"HelpFile", &EventParameters::HelpFile},
    {"Filename", &EventParameters::Filename},
    {"Caption", &EventParameters::Caption},
    {"HelpStr", &EventParameters::HelpStr},
    {"AsciiText", &EventParameters::AsciiText},
    {"RawText", &EventParameters::RawText},
    {"Host", &EventParameters::Host},
    {"Kind", &EventParameters::Kind},
}};
const std::array<std::pair<std::string_view, NumberMember>, 8> kNumberMembers = {{
    {"H", &EventParameters::H},
    {"ComID", &EventParameters::ComID},
    {"ComVersion", &EventParameters::ComVersion},
    {"MenuIndex", &EventParameters::MenuIndex},
    {"m", &EventParameters::m},
    {"l", &EventParameters::l},
    {"Stat", &EventParameters::Stat},
    {"Port", &EventParameters::Port},
}};
const std::array<std::pair<std::string_view, BooleanMember>, 5> kBooleanMembers = {{
    {"LoadDef", &EventParameters::LoadDef},
    {"SendToMUD", &EventParameters::SendToMUD},
    {"isprompt", &EventParameters::isprompt},
    {"DoGag", &EventParameters::DoGag},
    {"DoUpdate", &EventParameters::DoUpdate},
}};

// Scans one member table for an exact match; the table passed in fixes the kind of field that
// comes back.
template <typename Member, std::size_t kSize>
Member MemberNamed(const std::array<std::pair<std::string_view, Member>, kSize>& members,
                   std::string_view name) {
  for (const auto& [member_name, member] : members) {
    if (member_name == name) return member;
  }
  // Reached only when a caller skipped the check against ParametersOf or took the wrong kind. The
  // null below merely completes the function and must not be applied to an object.
  assert(false && "no parameter of that name and kind");
  return nullptr;
}

}  // namespace

// The comparison is exact, case included: "MUDInput" is found, while "MudInput" gives
// std::nullopt.
std::optional<EventName> FindEventName(std::string_view name) {
  for (const auto& entry : kEvents) {
    if (entry.name == name) return entry.event;
  }
  return std::nullopt;
}

std::string_view EventNameText(EventName event) { return EntryOf(event).name; }

std::span<const ParameterSpec> ParametersOf(EventName event) { return EntryOf(event).parameters; }

// Answers from the parameter table, so a call's list is the one place to change: Menu lists H and
// gives true, Init lists nothing and gives false.
bool HasSessionHandle(EventName event) {
  for (const auto& parameter : ParametersOf(event)) {
    if (parameter.name == "H") return true;
  }
  return false;
}

void SetTextParameter(EventParameters& parameters, std::string_view name, std::string value) {
  // The lookup runs before `.*` applies its result, since a function call binds tighter than that
  // operator.
  parameters.*MemberNamed(kTextMembers, name) = std::move(value);
}

void SetNumberParameter(EventParameters& parameters, std::string_view name, std::int32_t value) {
  parameters.*MemberNamed(kNumberMembers, name) = value;
}

void SetBooleanParameter(EventParameters& parameters, std::string_view name, bool value) {
  parameters.*MemberNamed(kBooleanMembers, name) = value;
}

}  // namespace vesk
