// The plugin running on the simulated host: the host's side of a connect and
// of the welcome link's aliases.
#include <gtest/gtest.h>

#include "host/doubles/memory_settings_store.h"
#include "host/doubles/recording_dump_file_writer.h"
#include "host/doubles/recording_user_interface.h"
#include "host/sim_host.h"
#include "plugin/vesk_plugin.h"
#include "support/call_log.h"

namespace vesk {
namespace {

// Joins a VeskPlugin to a SimHost, with test doubles for the settings store, dialog and file
// writer. Host, dialog and file writer share one CallLog, so its lines give the order of events
// across them.
class PluginOnHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.SetPlugin(&plugin_);
    std::string file_name;
    std::int32_t version = 0;
    // The plugin fills in file_name, which names the command file to load next; without that file
    // the host could not match a typed command to the plugin.
    plugin_.IzMUDPlugin_AddCommands(file_name, version);
    host_.LoadCommandFile(std::filesystem::path(VESK_DATA_DIR) / file_name);
    host_.DeclareSession({.handle = 1, .profile = "Mage"});
  }

  // Declared first because the host and two doubles are built from it; plugin_ comes last because
  // its environment uses the members above it.
  CallLog observer_;
  SimHost host_{observer_};
  MemorySettingsStore store_;
  RecordingUserInterface ui_{observer_};
  RecordingDumpFileWriter files_{observer_};
  VeskPlugin plugin_{
      PluginEnvironment{[this] { return host_.CreateApplication(); }, store_, ui_, files_}};
};

TEST_F(PluginOnHostTest, WelcomeLinkAliasRunsTheQuietOffCommand) {
  plugin_.IzMUDPlugin_OnConnect(1);
  ASSERT_EQ(observer_.lines.size(), 3U);
  EXPECT_EQ(
      observer_.lines[0].rfind("ShowText session 1 [Korvath Communication Parser version 1.3.1", 0),
      0U)
      << observer_.lines[0];
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(observer_.lines[1].rfind("MakeAlias session 1 turnoffvesk [#say;#say ", 0), 0U);
  EXPECT_EQ(observer_.lines[2].rfind("MakeAlias session 1 turnonvesk [#say;#say ", 0), 0U);
  const SlotIndex index = plugin_.GetSessionSlot(1);
  ASSERT_NE(index, kNoSlot);
  EXPECT_TRUE(plugin_.slot(index).ParsingActive);
  EXPECT_EQ(store_.SectionsOf("Korvath Communication Parser").at("Mage").size(), 27U);

  observer_.lines.clear();
  host_.RunCommandLine(1, "turnoffvesk");
  EXPECT_FALSE(plugin_.slot(index).ParsingActive);
  // The exact list has no ShowText line, so the notice found below reached the session's text by
  // another way than a ShowText call.
  EXPECT_EQ(observer_.lines, (std::vector<std::string>{"plugCommand start session 1 90574 [quiet]",
                                                       "plugCommand end session 1 90574 [quiet]"}));
  EXPECT_NE(host_.FindSession(1)->text.find(
                "\r\n\r\nCommunication parsing turned off for this session, use #veskon or "
                "reconnect to re-enable.\r\n"),
            std::string::npos);
}

TEST_F(PluginOnHostTest, SettingsCommandShowsTheDialogWithTheQueuedActions) {
  plugin_.IzMUDPlugin_OnConnect(1);
  observer_.lines.clear();
  // Queued before the command runs, because the dialog opens and finishes between the command's
  // start and end lines.
  ui_.QueueDialogActions({{DialogActionKind::Click, "chkTellGag", {}}});
  host_.RunCommandLine(1, "#VESKSETUP");
  EXPECT_EQ(observer_.lines,
            (std::vector<std::string>{"plugCommand start session 1 90560 []", "Dialog shown",
                                      "plugCommand end session 1 90560 []"}));
  EXPECT_EQ(store_.Read("Korvath Communication Parser", "Mage", "TellGag", ""), "1");
}

}  // namespace
}  // namespace vesk
