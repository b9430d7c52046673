/*
 * Checks how DispatchEvent turns one event into a plugin call and the outcome into a trace line.
 * AnsweringPlugin stands at the far end: it fills its out parameters with fixed values, or throws
 * from whichever method is called. The table test compares the whole line of events that returned,
 * values handed back included. The failure tests separate a HostError, which becomes an error in
 * the line, from another exception, which has to leave DispatchEvent.
 */
#include "app/event_dispatch.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "plugin/platform_error.h"

namespace vesk {
namespace {

// A plugin that answers every call with fixed out values, or fails them all.
class AnsweringPlugin final : public IzMUDPlugin {
 public:
  // What Enter does in each call: None lets the method answer, Platform throws the HostError that
  // a failed host call stands for, and Program throws a std::logic_error, which is no HostError.
  enum class Failure { None, Platform, Program };
  explicit AnsweringPlugin(Failure failure = Failure::None) : failure_(failure) {}

  void IzMUDPlugin_Register(std::string& Name, std::string& Company, std::string& Description,
                            std::string& Version, std::string& HelpFile, bool& LoadDef) override {
    Enter();
    Name = "N";
    Company = "C";
    Description = "D";
    Version = "V";
    HelpFile = "F";
    LoadDef = true;
  }
  // The comma runs Enter first, so a failing plugin throws before there is a result.
  std::int32_t IzMUDPlugin_Version() override { return Enter(), 131; }
  void IzMUDPlugin_Init() override { Enter(); }
  void IzMUDPlugin_Close() override { Enter(); }
  void IzMUDPlugin_AddCommands(std::string& Filename, std::int32_t& ComVersion) override {
    Enter();
    Filename = "Vesk.dat";
    ComVersion = 2;
  }
  void IzMUDPlugin_plugCommand(std::int32_t /*H*/, std::int32_t /*ComID*/,
                               const std::string& /*ComStr*/, const std::string& /*P*/) override {
    Enter();
  }
  std::string IzMUDPlugin_plugFunction(std::int32_t /*H*/, std::int32_t /*ComID*/,
                                       const std::string& /*ComStr*/,
                                       const std::string& /*P*/) override {
    // One byte, 255, which is not UTF-8 by itself: the trace line must hold it as U+00FF, the two
    // bytes C3 BF.
    return Enter(), "\xff";
  }
  void IzMUDPlugin_AddMenu(std::int32_t /*MenuIndex*/, std::string& Caption, std::string& HelpStr,
                           std::int32_t& ComID, std::int32_t /*m*/) override {
    Enter();
    Caption = "Cap";
    HelpStr = "Help";
    ComID = 9;
  }
  void IzMUDPlugin_Menu(std::int32_t /*H*/, std::int32_t /*ComID*/) override { Enter(); }
  void IzMUDPlugin_UserInput(std::int32_t /*H*/, std::string& P, bool& SendToMUD) override {
    Enter();
    // Appended, not assigned: the expected "in typed" shows both that the caller's text reached
    // the plugin and that the changed text came back.
    P += " typed";
    SendToMUD = true;
  }
  void IzMUDPlugin_Parse(std::int32_t /*H*/, std::string& P, bool /*isprompt*/, bool& DoGag,
                         bool& DoUpdate) override {
    Enter();
    P += " parsed";
    // Set although the expected Parse line has only P and DoUpdate, so the comparison would notice
    // if DoGag were reported too.
    DoGag = true;
    DoUpdate = true;
  }
  void IzMUDPlugin_MUDInput(std::int32_t /*H*/, std::string& P) override {
    Enter();
    P = "left";
  }
  void IzMUDPlugin_Update(std::int32_t /*H*/) override { Enter(); }
  void IzMUDPlugin_LoadSettings(const std::string& /*P*/, std::int32_t /*l*/) override { Enter(); }
  std::string IzMUDPlugin_SaveSettings() override { return Enter(), "saved"; }
  void IzMUDPlugin_CaptureOutput(std::int32_t /*H*/, const std::string& /*AsciiText*/,
                                 const std::string& /*RawText*/) override {
    Enter();
  }
  void IzMUDPlugin_Status(std::int32_t /*Stat*/) override { Enter(); }
  void IzMUDPlugin_OpenThread(std::int32_t /*H*/, const std::string& /*Name*/,
                              const std::string& /*Host*/, std::int32_t /*Port*/) override {
    Enter();
  }
  void IzMUDPlugin_CloseThread(std::int32_t /*H*/) override { Enter(); }
  void IzMUDPlugin_OnConnect(std::int32_t /*H*/) override { Enter(); }
  void IzMUDPlugin_OnDisconnect(std::int32_t /*H*/) override { Enter(); }
  bool IzMUDPlugin_CanCapture() override { return Enter(), true; }
  void IzMUDPlugin_ReleaseHeldBackText(std::int32_t /*H*/, ReleaseKind Kind,
                                       std::string& P) override {
    Enter();
    // Names the kind it was handed, so the expected "released long-pause" shows that the kind
    // given as text arrived as the matching ReleaseKind.
    P = "released " + std::string(ReleaseKindName(Kind));
  }

 private:
  // Every override calls this before it touches an out parameter, so a failing call leaves the
  // caller's values as they were. A new override has to do the same, or the failure tests would
  // not reach it.
  void Enter() const {
    if (failure_ == Failure::Platform) throw HostError("ShowText failed");
    if (failure_ == Failure::Program) throw std::logic_error("a fault of the program");
  }

  Failure failure_;
};

// One row of the table: the event to dispatch and the exact text expected. `line` points at a
// string literal, so the row owns nothing and can be copied freely.
struct DispatchCase {
  EventName event;
  const char* line;  // the trace line of the event that returned
};

// GoogleTest finds this by the argument's type and prints the event's name in place of the raw
// bytes of the case.
void PrintTo(const DispatchCase& item, std::ostream* out) { *out << EventNameText(item.event); }

class EventDispatchTest : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(EventDispatchTest, DescribesWhatTheHostReadsBack) {
  AnsweringPlugin plugin;
  // The same parameters go to every event, and an event's line shows only those that concern it: H
  // is 3 in the line for MUDInput but missing from those for Init and Status.
  EventParameters parameters;
  parameters.H = 3;
  parameters.P = "in";
  parameters.Kind = "long-pause";
  const EventOutcome outcome = DispatchEvent(plugin, GetParam().event, parameters);
  EXPECT_FALSE(outcome.failed);
  // The dumped text is compared as a whole, so the order of the keys counts as well as their
  // values.
  EXPECT_EQ(outcome.line.dump(), GetParam().line);
}

// The plugFunction row is an ordinary literal, since a raw one would keep \xc3\xbf as eight
// characters. The last argument names each test after its event; GoogleTest wants these names
// unique, so a second row for the same event needs another way of naming.
INSTANTIATE_TEST_SUITE_P(
    Table, EventDispatchTest,
    ::testing::Values(
        DispatchCase{EventName::Register,
                     R"({"event":"Register","Name":"N","Company":"C","Description":"D",)"
                     R"("Version":"V","HelpFile":"F","LoadDef":true})"},
        DispatchCase{EventName::Version, R"({"event":"Version","result":131})"},
        DispatchCase{EventName::Init, R"({"event":"Init"})"},
        DispatchCase{EventName::AddCommands,
                     R"({"event":"AddCommands","Filename":"Vesk.dat","ComVersion":2})"},
        DispatchCase{EventName::plugCommand, R"({"event":"plugCommand","H":3})"},
        DispatchCase{EventName::plugFunction,
                     "{\"event\":\"plugFunction\",\"H\":3,\"result\":\"\xc3\xbf\"}"},
        DispatchCase{EventName::AddMenu,
                     R"({"event":"AddMenu","Caption":"Cap","HelpStr":"Help","ComID":9})"},
        DispatchCase{EventName::UserInput,
                     R"({"event":"UserInput","H":3,"P":"in typed","SendToMUD":true})"},
        DispatchCase{EventName::Parse,
                     R"({"event":"Parse","H":3,"P":"in parsed","DoUpdate":true})"},
        DispatchCase{EventName::MUDInput, R"({"event":"MUDInput","H":3,"P":"left"})"},
        DispatchCase{EventName::SaveSettings, R"({"event":"SaveSettings","result":"saved"})"},
        DispatchCase{EventName::Status, R"({"event":"Status"})"},
        DispatchCase{EventName::OpenThread, R"({"event":"OpenThread","H":3})"},
        DispatchCase{EventName::OnDisconnect, R"({"event":"OnDisconnect","H":3})"},
        DispatchCase{EventName::CanCapture, R"({"event":"CanCapture","result":true})"},
        DispatchCase{EventName::ReleaseHeldBackText,
                     R"({"event":"ReleaseHeldBackText","H":3,"P":"released long-pause"})"}),
    [](const auto& info) { return std::string(EventNameText(info.param.event)); });

TEST(EventDispatchFailureTest, AFailedEventKeepsItsHeadingAndSaysWhy) {
  AnsweringPlugin plugin(AnsweringPlugin::Failure::Platform);
  // One event whose line carries H and one whose line does not: the error follows whatever heading
  // the event has. For MUDInput the text "in" is left out, as no changed P came back.
  for (const EventName event : {EventName::MUDInput, EventName::Init}) {
    EventParameters parameters;
    parameters.H = 3;
    parameters.P = "in";
    const EventOutcome outcome = DispatchEvent(plugin, event, parameters);
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.line.dump(), event == EventName::Init
                                       ? R"({"event":"Init","error":"ShowText failed"})"
                                       : R"({"event":"MUDInput","H":3,"error":"ShowText failed"})");
  }
}

// Catching every std::exception in DispatchEvent would break this: the logic_error has to reach
// the caller with its type, not end up as an "error" in a trace line.
TEST(EventDispatchFailureTest, AFaultOfTheProgramIsNotTakenForAnEventsFailure) {
  AnsweringPlugin plugin(AnsweringPlugin::Failure::Program);
  EventParameters parameters;
  EXPECT_THROW(DispatchEvent(plugin, EventName::OnConnect, parameters), std::logic_error);
}

}  // namespace
}  // namespace vesk
