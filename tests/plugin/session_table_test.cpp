/*
 * Checks how the plugin gives sessions their slots in a table of fifty, through a harness that
 * plays the host. A session key holds one slot, shared by its handles, until CloseThread frees it
 * for the next session, which starts with fresh state. A handle is opened at the host before it
 * can get a slot. Mud sends text through the filter and returns what is left, and TakeLog hands
 * over the messages logged since it was last called.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plugin/platform_error.h"
#include "plugin/plugin_constants.h"
#include "support/plugin_harness.h"

namespace vesk {
namespace {

constexpr const char* kLimitWarning =
    "MessageBox [Korvath Communication Parser] [Open window limit exceeded for Korvath "
    "Communication Parser plugin. Functionality cannot be assured until extra windows are "
    "closed.] information";

class SessionTableTest : public testing::Test {
 protected:
  VeskPlugin& plugin() { return *harness_.plugin; }
  PluginHarness harness_;
};

// Asking for a handle's slot allocates one when it has none. Closing handle 10 frees slot 0, and
// handle 12 takes it rather than slot 2.
TEST_F(SessionTableTest, NewSessionsTakeTheLowestFreeSlot) {
  harness_.Open(10, 100);
  harness_.Open(11, 101);
  EXPECT_EQ(plugin().GetSessionSlot(10), 0);
  EXPECT_EQ(plugin().GetSessionSlot(11), 1);
  EXPECT_EQ(plugin().GetSessionSlot(10), 0);
  plugin().IzMUDPlugin_CloseThread(10);
  harness_.Open(12, 102);
  EXPECT_EQ(plugin().GetSessionSlot(12), 0);
  EXPECT_EQ(plugin().slot(0).SessionKey, 102);
}

// Both handles carry session key 7, and the slot belongs to the key, not to the handle.
TEST_F(SessionTableTest, HandlesOfOneSessionShareASlot) {
  harness_.Open(1, 7);
  harness_.Open(2, 7);
  EXPECT_EQ(plugin().GetSessionSlot(1), 0);
  EXPECT_EQ(plugin().GetSessionSlot(2), 0);
  EXPECT_EQ(plugin().SlotsInUse(), 1);
}

TEST_F(SessionTableTest, UnlistedSessionGetsNoSlotAndNoMessage) {
  EXPECT_EQ(plugin().GetSessionSlot(5), kNoSlot);
  plugin().IzMUDPlugin_OnDisconnect(5);
  plugin().IzMUDPlugin_CloseThread(5);
  EXPECT_EQ(plugin().SlotsInUse(), 0);
  EXPECT_TRUE(harness_.TakeLog().empty());
}

TEST_F(SessionTableTest, AllocationLoadsTheProfile) {
  harness_.store.Write("Korvath Communication Parser", "Mage", "TellGag", "1");
  harness_.Open(1, 1, "Mage");
  plugin().IzMUDPlugin_OpenThread(1, "name", "host", 4000);
  EXPECT_EQ(plugin().slot(0).Settings.ProfileName, "Mage");
  EXPECT_TRUE(plugin().slot(0).Settings.Switches(Channel::Tell).Gag);
  EXPECT_TRUE(plugin().slot(0).ParsingActive);
}

// A new session starts afresh in a slot that another left in any state.
TEST_F(SessionTableTest, ASessionInTheSlotOfOneThatRanVeskoffIsFiltered) {
  harness_.Open(1, 1);
  plugin().IzMUDPlugin_OpenThread(1, "", "", 0);
  plugin().IzMUDPlugin_OnConnect(1);
  harness_.Mud(1, "> held");
  plugin().IzMUDPlugin_plugCommand(1, kOffCommand, "quiet", "");
  SessionSlot& slot = plugin().slot(0);
  slot.EchoOff = true;
  slot.MudTextTail = "\xFF";
  ASSERT_FALSE(slot.ParsingActive);
  plugin().IzMUDPlugin_CloseThread(1);
  harness_.host.UnlistSession(1);

  harness_.Open(2, 2);
  plugin().IzMUDPlugin_OpenThread(2, "", "", 0);
  ASSERT_EQ(plugin().GetSessionSlot(2), 0);
  EXPECT_TRUE(slot.ParsingActive);
  EXPECT_FALSE(slot.PromptSeen);
  EXPECT_FALSE(slot.EchoOff);
  EXPECT_EQ(slot.MudTextTail, "");
  EXPECT_EQ(slot.HeldBackText, "");
  // The narration is gagged by default, so the room and the prompts are all that passes.
  EXPECT_EQ(harness_.Mud(2, "> Bob narrates 'x'\r\nroom\r\n> "), "> room\r\n> ");
}

// Handles 1 to 50 fill slots 0 to 49, so 51 finds none: its text passes unchanged, and each of its
// events warns again. Once handle 20 is closed, slot 19 is free, and the next text of 51 takes it
// and is filtered.
TEST_F(SessionTableTest, TheFiftyFirstSessionRunsUnfiltered) {
  for (std::int32_t h = 1; h <= 51; ++h) harness_.Open(h, h);
  for (std::int32_t h = 1; h <= 50; ++h) plugin().IzMUDPlugin_OpenThread(h, "", "", 0);
  EXPECT_EQ(plugin().SlotsInUse(), 50);
  EXPECT_TRUE(harness_.TakeLog().empty());

  EXPECT_EQ(harness_.Mud(51, "> Bob narrates 'x'\r\n> "), "> Bob narrates 'x'\r\n> ");
  EXPECT_EQ(harness_.Mud(51, "again"), "again");
  EXPECT_THAT(harness_.TakeLog(), testing::ElementsAre(kLimitWarning, kLimitWarning));

  // Closing the 51st while the table is full releases nothing.
  plugin().IzMUDPlugin_CloseThread(51);
  EXPECT_THAT(harness_.TakeLog(), testing::ElementsAre(kLimitWarning));

  plugin().IzMUDPlugin_CloseThread(20);
  EXPECT_EQ(harness_.Mud(51, "> Bob narrates 'x'\r\n> "), "> ");
  EXPECT_EQ(plugin().GetSessionSlot(51), 19);
}

// SlotsInUse is an upper bound, not a count: with handle 2 closed, three slots are in use and it
// is still 4. Closing 4 leaves slot 2 as the highest, giving 3; closing 3 passes over the free
// slot 1 to slot 0, giving 1.
TEST_F(SessionTableTest, ReleasingTheTopLowersTheBound) {
  for (std::int32_t h = 1; h <= 4; ++h) {
    harness_.Open(h, h);
    plugin().IzMUDPlugin_OpenThread(h, "", "", 0);
  }
  plugin().IzMUDPlugin_CloseThread(2);  // below the top: unchanged
  EXPECT_EQ(plugin().SlotsInUse(), 4);
  plugin().IzMUDPlugin_CloseThread(4);  // the top: down to the highest in use + 1
  EXPECT_EQ(plugin().SlotsInUse(), 3);
  plugin().IzMUDPlugin_CloseThread(3);
  EXPECT_EQ(plugin().SlotsInUse(), 1);
  plugin().IzMUDPlugin_CloseThread(1);  // no lower slot in use: the freed index
  EXPECT_EQ(plugin().SlotsInUse(), 0);
}

// With slots 0 and 1 already free, releasing slot 2 finds nothing in use below it and leaves the
// bound at 2, not 0.
TEST_F(SessionTableTest, ReleasingTheTopWithNothingBelowKeepsItsIndex) {
  for (std::int32_t h = 1; h <= 3; ++h) {
    harness_.Open(h, h);
    plugin().IzMUDPlugin_OpenThread(h, "", "", 0);
  }
  plugin().IzMUDPlugin_CloseThread(1);
  plugin().IzMUDPlugin_CloseThread(2);
  EXPECT_EQ(plugin().SlotsInUse(), 3);
  plugin().IzMUDPlugin_CloseThread(3);
  EXPECT_EQ(plugin().SlotsInUse(), 2);
}

// The close itself allocates the slot. No OpenThread came before it to choose the profile, so the
// settings of Default are loaded, although the session was opened with Mage.
TEST_F(SessionTableTest, ClosingAListedSessionWithoutSlotAllocatesAndFrees) {
  harness_.store.Write("Korvath Communication Parser", "Default", "TellGag", "1");
  harness_.Open(1, 1, "Mage");
  plugin().IzMUDPlugin_CloseThread(1);
  EXPECT_FALSE(plugin().slot(0).InUse);
  EXPECT_TRUE(plugin().slot(0).Settings.Switches(Channel::Tell).Gag);  // loaded, kept
  EXPECT_EQ(plugin().slot(0).Settings.ProfileName, "Default");
  EXPECT_EQ(plugin().SlotsInUse(), 0);
}

TEST_F(SessionTableTest, ReleaseClearsTheSessionsTexts) {
  harness_.Open(1, 1);
  harness_.Mud(1, "> line\r\nheld");
  SessionSlot& slot = plugin().slot(0);
  slot.DebugText = "x";
  plugin().IzMUDPlugin_OnDisconnect(1);
  EXPECT_EQ(slot.HeldBackText, "");
  EXPECT_TRUE(slot.InUse);
  plugin().IzMUDPlugin_CloseThread(1);
  EXPECT_FALSE(slot.InUse);
  EXPECT_EQ(slot.DebugText, "");
  EXPECT_FALSE(slot.VisibleLineSincePrompt || slot.LineSincePrompt);
}

// The first failure comes before a slot is taken, the second after. An event that throws is not
// undone, so the slot then stays in use.
TEST_F(SessionTableTest, AFailingHostCallEndsTheEvent) {
  harness_.Open(1, 1);
  harness_.failures.Fail("SessionID", FailureMode::Once);
  EXPECT_THROW(plugin().IzMUDPlugin_OpenThread(1, "", "", 0), HostError);
  EXPECT_EQ(plugin().SlotsInUse(), 0);
  harness_.failures.Fail("GetVariable", FailureMode::Once);
  EXPECT_THROW(plugin().IzMUDPlugin_OpenThread(1, "", "", 0), HostError);
  EXPECT_TRUE(plugin().slot(0).InUse);  // as far as the event had come
}

}  // namespace
}  // namespace vesk
