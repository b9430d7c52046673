/*
 * Sends command numbers to the plugin through a harness and checks what they change: the message
 * boxes in the harness's log, the state of slot 0 and the saved settings. Numbers 90574 and 90576
 * switch parsing off and on, 90560 opens the settings dialog and 90577 asks for a buffer dump. The
 * last test builds a second plugin with a user interface of its own, because it has to see colours
 * while the dialog is open.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/doubles/dialog_action.h"
#include "support/plugin_harness.h"

namespace vesk {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The harness's log entry for an information box, so that tests can compare whole entries.
std::string Info(const std::string& text) {
  return "MessageBox [Korvath Communication Parser] [" + text + "] information";
}

class CommandsTest : public testing::Test {
 protected:
  void SetUp() override { harness_.Open(1, 1); }
  void Command(std::int32_t id, const std::string& arguments, std::int32_t handle = 1) {
    harness_.plugin->IzMUDPlugin_plugCommand(handle, id, arguments, "");
  }
  SessionSlot& Slot() { return harness_.plugin->slot(0); }
  PluginHarness harness_;
};

struct SwitchCase {
  std::int32_t id;
  std::string arguments;
  bool parsing_after;
  std::vector<std::string> messages;
};

void PrintTo(const SwitchCase& item, std::ostream* out) {
  *out << "command " << item.id << " [" << item.arguments << "]";
}

class SwitchCommandTest : public CommandsTest, public testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchCommandTest, SwitchesTheFilterAndClearsTheLineFlags) {
  Slot().ParsingActive = !GetParam().parsing_after;
  Command(90576, "quiet");  // allocate; the flags are set below
  // The allocating command has just switched parsing on. Without this second assignment the rows
  // for 90576 would find the expected state already there and pass even if the command did
  // nothing.
  Slot().ParsingActive = !GetParam().parsing_after;
  Slot().LineSincePrompt = Slot().VisibleLineSincePrompt = true;
  Command(GetParam().id, GetParam().arguments);
  EXPECT_EQ(Slot().ParsingActive, GetParam().parsing_after);
  EXPECT_FALSE(Slot().LineSincePrompt || Slot().VisibleLineSincePrompt);
  // The allocating command said quiet and left no message, so what is here comes from the command
  // under test.
  EXPECT_EQ(harness_.TakeLog(), GetParam().messages);
}

// The word quiet counts anywhere in the arguments and in any case: "disquieted" silences the
// message, "loud" does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwitchCommandTest,
    testing::Values(SwitchCase{90574, "", false, {Info("Parsing stopped.")}},
                    SwitchCase{90574, "quiet", false, {}}, SwitchCase{90574, "QuIeT", false, {}},
                    SwitchCase{90574, "disquieted", false, {}},
                    SwitchCase{90576, "", true, {Info("Now parsing MUD output.")}},
                    SwitchCase{90576, "  QUIET now", true, {}},
                    SwitchCase{90576, "loud", true, {Info("Now parsing MUD output.")}}));

// Handle 9 gets no slot, so there is no filter to switch. 90574 and 90576 report all the same,
// while 90560 and 90577 leave the log empty.
TEST_F(CommandsTest, OnAndOffSpeakEvenWithoutASlot) {
  Command(90574, "", 9);
  Command(90576, "", 9);
  EXPECT_THAT(harness_.TakeLog(),
              ElementsAre(Info("Parsing stopped."), Info("Now parsing MUD output.")));
  Command(90560, "", 9);
  Command(90577, "", 9);
  EXPECT_THAT(harness_.TakeLog(), IsEmpty());
  EXPECT_EQ(harness_.plugin->SlotsInUse(), 0);
}

TEST_F(CommandsTest, UnknownNumbersAreRefused) {
  // 90575 and 90561 lie right beside numbers in use, and quiet does not silence a refusal.
  for (const std::int32_t id : {90575, 90561, 0, -5}) Command(id, "quiet");
  const std::string prefix = "MessageBox [Korvath Communication Parser] [Unknown command ";
  EXPECT_THAT(
      harness_.TakeLog(),
      ElementsAre(prefix + "90575, aborting] critical", prefix + "90561, aborting] critical",
                  prefix + "0, aborting] critical", prefix + "-5, aborting] critical"));
  EXPECT_TRUE(Slot().InUse);  // any number allocates
}

TEST_F(CommandsTest, TheSettingsCommandShowsTheDialogAndSaves) {
  // Clicks Gag for Tell, then the label of the Gag column, after which each channel has Gag on.
  // The saved TellCapture of 0 shows that Tell's Capture was left alone.
  harness_.user_interface.QueueDialogActions(
      {DialogAction{DialogActionKind::Click, "chkTellGag", ""},
       DialogAction{DialogActionKind::Click, "lblGagColumn", ""}});
  Command(90560, "");
  EXPECT_THAT(harness_.TakeLog(), ElementsAre("Dialog shown"));
  for (const Channel channel : kAllChannels) EXPECT_TRUE(Slot().Settings.Switches(channel).Gag);
  EXPECT_EQ(harness_.store.Read("Korvath Communication Parser", "Default", "TellGag", "?"), "1");
  EXPECT_EQ(harness_.store.Read("Korvath Communication Parser", "Default", "TellCapture", "?"),
            "0");
}

// Notes the colours of BufferDump while the dialog is shown.
class ColourWatchingInterface : public UserInterface {
 public:
  void ShowMessage(const std::string& /*title*/, const std::string& text,
                   MessageIcon /*icon*/) override {
    messages.push_back(text);
  }
  void ShowSettingsDialog(Settings& form) override {
    const FormControl* box = form.Find("BufferDump");
    // Noted now, because the colours are back to normal once the command returns.
    text_while_shown = box->text_colour;
    background_while_shown = box->background_colour;
    // Switches the box on and accepts the dialog, which turns BufferDumpingEnabled on in the slot.
    form.Click("BufferDump");
    form.Click("OKButton");
  }
  std::vector<std::string> messages;
  SystemColour text_while_shown{};
  SystemColour background_while_shown{};
};

TEST_F(CommandsTest, DumpWhileDisabledOpensTheDialogWithBufferDumpHighlighted) {
  ColourWatchingInterface ui;
  VeskPlugin plugin(PluginEnvironment{[this] { return harness_.host.CreateApplication(); },
                                      harness_.store, ui, harness_.files});
  // A copy, not a reference: the command changes this control, and the checks need its colours
  // from before.
  const FormControl before = *plugin.settings_form().Find("BufferDump");
  plugin.IzMUDPlugin_plugCommand(1, 90577, "quiet", "");
  EXPECT_THAT(ui.messages,
              ElementsAre("This feature must be enabled in Korvath Communication Parser setup "
                          "before it can be used."));
  // The highlight is the control's own two colours swapped.
  EXPECT_EQ(ui.text_while_shown, before.background_colour);
  EXPECT_EQ(ui.background_while_shown, before.text_colour);
  const FormControl after = *plugin.settings_form().Find("BufferDump");
  EXPECT_EQ(after.text_colour, before.text_colour);
  EXPECT_EQ(after.background_colour, before.background_colour);
  EXPECT_TRUE(plugin.slot(0).Settings.BufferDumpingEnabled);  // switched on in the dialog
  EXPECT_THAT(harness_.TakeLog(), IsEmpty());                 // but nothing dumped yet
}

}  // namespace
}  // namespace vesk
