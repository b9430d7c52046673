// Filling the settings form from a session and reading it back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/doubles/dialog_action.h"
#include "support/plugin_harness.h"

namespace vesk {
namespace {

constexpr const char* kApp = "Korvath Communication Parser";

class SettingsDialogTest : public testing::Test {
 protected:
  // Each test starts with an open session for the profile Mage, so the store checks below look in
  // the section Mage.
  void SetUp() override { harness_.Open(1, 1, "Mage"); }
  // The actions are queued before the command is sent, because the tests check the outcome as soon
  // as the command returns.
  void OpenDialog(std::vector<DialogAction> actions) {
    harness_.user_interface.QueueDialogActions(std::move(actions));
    harness_.plugin->IzMUDPlugin_plugCommand(1, 90560, "", "");
  }
  SessionSlot& Slot() { return harness_.plugin->slot(0); }
  Settings& Form() { return harness_.plugin->settings_form(); }
  PluginHarness harness_;
};

TEST_F(SettingsDialogTest, FillAndApplyKeepEverythingButTheLogFields) {
  harness_.store.Write(kApp, "Mage", "LogToDirectory", "C:\\logs");
  harness_.store.Write(kApp, "Mage", "LogToFilename", "log.TxT");
  harness_.store.Write(kApp, "Mage", "YellCapture", "1");
  harness_.store.Write(kApp, "Mage", "TimeStampFormat", "hh:nn: ");
  harness_.plugin->IzMUDPlugin_OpenThread(1, "", "", 0);
  Slot().DebugText = "<u>x</u>";
  // Copied after the session has loaded the store, so it holds whatever loading produced. Only two
  // fields may then change: C:\logs gains a final backslash and log.TxT loses its extension.
  ProfileSettings expected = Slot().Settings;
  expected.LogToDirectory = "C:\\logs\\";
  expected.LogToFilename = "log";
  // With no action queued, any difference comes from filling the form and reading it back.
  OpenDialog({});
  EXPECT_EQ(Slot().Settings, expected);
  EXPECT_EQ(Slot().DebugText, "<u>x</u>");
  // The test stored four keys itself; the section must end up with 27, so settings that were never
  // stored are written too.
  EXPECT_EQ(harness_.store.SectionsOf(kApp).at("Mage").size(), 27u);
  EXPECT_EQ(harness_.store.Read(kApp, "Mage", "TimeStampFormat", ""), "hh:nn");
  EXPECT_EQ(Form().Find("SettingsLabel")->caption, "Settings for profile Mage:");
  EXPECT_TRUE(Form().checked("chkYellCap"));
  EXPECT_FALSE(Form().checked("chkYellGag"));
  EXPECT_TRUE(Form().checked("ParsingOn"));
}

TEST_F(SettingsDialogTest, SwitchingBufferDumpingEmptiesTheBuffer) {
  // The second pass is the control: opening the dialog without the click must leave the buffer as
  // it was.
  for (const bool switch_it : {true, false}) {
    harness_.plugin->IzMUDPlugin_OpenThread(1, "", "", 0);
    Slot().DebugText = "<u>x</u>";
    std::vector<DialogAction> actions;
    if (switch_it) actions.push_back({DialogActionKind::Click, "BufferDump", ""});
    OpenDialog(actions);
    EXPECT_EQ(Slot().DebugText.empty(), switch_it);
  }
}

TEST_F(SettingsDialogTest, TheCloseBoxAppliesTheEditsAsOkDoes) {
  OpenDialog({{DialogActionKind::Click, "lblTellChannel", ""},
              {DialogActionKind::Click, "SaveVesk", ""},
              {DialogActionKind::Text, "Directory", "D:\\vesk"},
              {DialogActionKind::Close, "", ""},
              {DialogActionKind::Click, "lblChatChannel", ""}});  // after the close: dropped
  // One click on the channel's label is the only edit to Tell, and both switches are expected on
  // after it.
  EXPECT_TRUE(Slot().Settings.Switches(Channel::Tell).Capture);
  EXPECT_TRUE(Slot().Settings.Switches(Channel::Tell).Gag);
  EXPECT_TRUE(Slot().Settings.Switches(Channel::Chat).Gag);
  EXPECT_TRUE(Slot().Settings.SaveVeskToDisk);
  EXPECT_EQ(Slot().Settings.LogToDirectory, "D:\\vesk\\");
  EXPECT_EQ(harness_.store.Read(kApp, "Mage", "SaveVeskToDisk", ""), "1");
}

TEST_F(SettingsDialogTest, AnEmptyProfileNameIsShownAndNotSaved) {
  harness_.Open(1, 1, "");
  OpenDialog({{DialogActionKind::Click, "chkSayGag", ""}});
  EXPECT_EQ(Form().Find("SettingsLabel")->caption, "Settings for profile :");
  EXPECT_TRUE(Slot().Settings.Switches(Channel::Say).Gag);
  // The edit above reached the session, but no section may appear for it, not even one with an
  // empty name.
  EXPECT_TRUE(harness_.store.SectionsOf(kApp).empty());
}

}  // namespace
}  // namespace vesk
