#include "host/doubles/recording_user_interface.h"

#include <gtest/gtest.h>

#include "settings/settings_form.h"
#include "support/call_log.h"

namespace vesk {
namespace {

DialogAction Click(std::string control) {
  return {DialogActionKind::Click, std::move(control), {}};
}
DialogAction DoubleClick(std::string control) {
  return {DialogActionKind::DoubleClick, std::move(control), {}};
}
DialogAction Text(std::string control, std::string text) {
  return {DialogActionKind::Text, std::move(control), std::move(text)};
}
DialogAction Close() { return {DialogActionKind::Close, {}, {}}; }

class RecordingUserInterfaceTest : public ::testing::Test {
 protected:
  CallLog observer_;
  RecordingUserInterface ui_{observer_};
  Settings form_;
};

TEST_F(RecordingUserInterfaceTest, MessageBoxIsReported) {
  ui_.ShowMessage("Korvath Communication Parser", "Parsing stopped.", MessageIcon::Information);
  ui_.ShowMessage("Korvath Communication Parser", "Unknown command 7, aborting",
                  MessageIcon::Critical);
  EXPECT_EQ(
      observer_.lines,
      (std::vector<std::string>{
          "MessageBox [Korvath Communication Parser] [Parsing stopped.] information",
          "MessageBox [Korvath Communication Parser] [Unknown command 7, aborting] critical"}));
}

TEST_F(RecordingUserInterfaceTest, WithNoActionsQueuedTheDialogIsClosedWithOk) {
  // The state is read first and compared afterwards, so the test does not depend on the form's
  // initial values.
  const bool tell_gag = form_.checked("chkTellGag");
  ui_.ShowSettingsDialog(form_);
  EXPECT_FALSE(form_.visible());
  EXPECT_EQ(form_.checked("chkTellGag"), tell_gag);
  EXPECT_EQ(observer_.lines, (std::vector<std::string>{"Dialog shown"}));
}

TEST_F(RecordingUserInterfaceTest, EachShowingTakesTheOldestQueuedList) {
  const bool tell_gag = form_.checked("chkTellGag");
  const bool say_gag = form_.checked("chkSayGag");
  // Two separate lists, not one list of two actions: the first showing may toggle only the first
  // box and must leave the second list queued.
  ui_.QueueDialogActions({Click("chkTellGag")});
  ui_.QueueDialogActions({Click("chkSayGag")});
  ui_.ShowSettingsDialog(form_);
  EXPECT_NE(form_.checked("chkTellGag"), tell_gag);
  EXPECT_EQ(form_.checked("chkSayGag"), say_gag);
  // The list holds no closing action, yet the form is hidden once its actions are done.
  EXPECT_FALSE(form_.visible());
  ui_.ShowSettingsDialog(form_);
  EXPECT_NE(form_.checked("chkSayGag"), say_gag);
  EXPECT_EQ(ui_.queued_lists(), 0U);
}

TEST_F(RecordingUserInterfaceTest, DoubleClickOnACheckBoxTogglesItTwice) {
  // A double click counts as two clicks, so the box goes to the opposite state and back again.
  const bool tell_gag = form_.checked("chkTellGag");
  ui_.QueueDialogActions({DoubleClick("chkTellGag")});
  ui_.ShowSettingsDialog(form_);
  EXPECT_EQ(form_.checked("chkTellGag"), tell_gag);
}

TEST_F(RecordingUserInterfaceTest, ActionsAfterOneThatHidesTheFormAreDropped) {
  // Both ways of closing are tried, each on a fresh form because the previous one is already
  // hidden. The click queued behind would toggle the box, so an unchanged box shows that it was
  // dropped.
  for (const DialogAction& closing : {Click("OKButton"), Close()}) {
    Settings form;
    const bool tell_gag = form.checked("chkTellGag");
    ui_.QueueDialogActions({closing, Click("chkTellGag")});
    ui_.ShowSettingsDialog(form);
    EXPECT_FALSE(form.visible());
    EXPECT_EQ(form.checked("chkTellGag"), tell_gag);
  }
}

TEST_F(RecordingUserInterfaceTest, TextActionReplacesAnEnabledTextBox) {
  // Text is meant for an enabled box, so the option that goes with the directory is switched on
  // first.
  form_.SetChecked("SaveVesk", true);
  ui_.QueueDialogActions({Text("Directory", "C:\\logs")});
  ui_.ShowSettingsDialog(form_);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix
  // and accepts anything the form adds after the path.
  EXPECT_EQ(form_.text("Directory").rfind("C:\\logs", 0), 0U) << form_.text("Directory");
}

TEST_F(RecordingUserInterfaceTest, ActionsAreCheckedAgainstTheFormsControls) {
  // An empty result means the action fits the form; otherwise the result is a message that names
  // the control.
  EXPECT_EQ(CheckDialogAction(form_, Click("chkTellGag")), std::nullopt);
  EXPECT_EQ(CheckDialogAction(form_, DoubleClick("lblCaptureColumn")), std::nullopt);
  EXPECT_EQ(CheckDialogAction(form_, Text("Directory", "x")), std::nullopt);
  // Closing names no control, so there is none to look up.
  EXPECT_EQ(CheckDialogAction(form_, Close()), std::nullopt);
  EXPECT_EQ(CheckDialogAction(form_, Click("chkNoSuch")),
            "the dialog has no control \"chkNoSuch\"");
  // The control exists but is of the wrong kind, which gives a message different from that for an
  // unknown name.
  EXPECT_EQ(CheckDialogAction(form_, Text("chkTellGag", "x")), "\"chkTellGag\" is not a text box");
}

}  // namespace
}  // namespace vesk
