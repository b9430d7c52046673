/*
 * Checks how the simulated host keeps its list of sessions and answers questions about them. Tests
 * change the host through SimHost or its model, then read the result back through a
 * HostApplication, the interface that also hands out HostSession objects. Sessions are found in
 * two ways: by position in the list, which shifts as sessions are declared, unlisted or removed,
 * and by handle, which stays the same. The later tests cover a session's profile, special
 * characters and function results, and that asking for them leaves the call log empty.
 */
#include <gtest/gtest.h>

#include "host/sim_host.h"
#include "plugin/platform_error.h"
#include "support/call_log.h"

namespace vesk {
namespace {

class SimHostSessionsTest : public ::testing::Test {
 protected:
  // Walks the list by index from 0 to the count, so the result shows both which sessions are
  // listed and their order.
  std::vector<std::int32_t> ListedHandles() {
    std::vector<std::int32_t> handles;
    const std::int32_t count = application_->SessionCount();
    for (std::int32_t i = 0; i < count; ++i) handles.push_back(application_->Session(i)->Handle());
    return handles;
  }

  CallLog observer_;
  SimHost host_{observer_};
  // Created before any session is declared, yet the tests see later declarations through it, so it
  // must read the host's current state and not a snapshot. It needs host_ to be built first.
  std::unique_ptr<HostApplication> application_ = host_.CreateApplication();
};

TEST_F(SimHostSessionsTest, ListsSessionsInDeclarationOrder) {
  EXPECT_EQ(application_->SessionCount(), 0);
  host_.DeclareSession({.handle = 3});
  host_.DeclareSession({.handle = 1});
  host_.DeclareSession({.handle = 2});
  EXPECT_EQ(ListedHandles(), (std::vector<std::int32_t>{3, 1, 2}));
}

// Declaring handle 1 again replaces its entry and does not add a second one: the list goes from 1,
// 2 to 2, 1, and the id from 10 to 11.
TEST_F(SimHostSessionsTest, RedeclaredSessionTakesTheNewIdAndMovesToTheEnd) {
  host_.DeclareSession({.handle = 1, .id = 10});
  host_.DeclareSession({.handle = 2});
  host_.DeclareSession({.handle = 1, .id = 11});
  EXPECT_EQ(ListedHandles(), (std::vector<std::int32_t>{2, 1}));
  EXPECT_EQ(application_->SessionID(1), 11);
}

TEST_F(SimHostSessionsTest, SessionIdDefaultsToTheHandleAndMayBeShared) {
  host_.DeclareSession({.handle = 1, .id = 7});
  host_.DeclareSession({.handle = 2, .id = 7});
  host_.DeclareSession({.handle = 3});
  EXPECT_EQ(application_->SessionID(1), 7);
  EXPECT_EQ(application_->SessionID(2), 7);
  EXPECT_EQ(application_->SessionID(3), 3);
  // A handle that was never declared is answered with the handle itself, not with an error.
  EXPECT_EQ(application_->SessionID(99), 99);
}

TEST_F(SimHostSessionsTest, UnlistedSessionLeavesTheListButKeepsItsHandleAndId) {
  host_.DeclareSession({.handle = 1, .id = 5, .profile = "Warrior"});
  host_.DeclareSession({.handle = 2});
  // Taken while handle 1 is still at index 0; after the unlisting, index 0 is handle 2.
  std::unique_ptr<HostSession> session = application_->Session(0);
  host_.UnlistSession(1);
  EXPECT_EQ(ListedHandles(), (std::vector<std::int32_t>{2}));
  EXPECT_EQ(application_->SessionID(1), 5);
  // An object handed out before still answers for the session.
  EXPECT_EQ(session->Handle(), 1);
  ASSERT_NE(session->GetVariable("Profile", "VeskPlugin"), nullptr);
  host_.UnlistSession(42);  // never declared: nothing to do
  EXPECT_EQ(ListedHandles(), (std::vector<std::int32_t>{2}));
}

TEST_F(SimHostSessionsTest, CurrentSessionIsTheListedSessionDeclaredLast) {
  host_.DeclareSession({.handle = 1});
  host_.DeclareSession({.handle = 2});
  EXPECT_EQ(application_->CurrentSession()->Handle(), 2);
  host_.UnlistSession(2);
  EXPECT_EQ(application_->CurrentSession()->Handle(), 1);
  host_.DeclareSession({.handle = 2});
  // The list is now 2, 1. Handle 1 becomes current because declaring it again moved it to the end,
  // not because of its number.
  host_.DeclareSession({.handle = 1});
  EXPECT_EQ(application_->CurrentSession()->Handle(), 1);
}

// The live host names the session whose event runs.
TEST_F(SimHostSessionsTest, CurrentSessionIsTheActingSessionWhileOneIsSet) {
  host_.DeclareSession({.handle = 1});
  host_.DeclareSession({.handle = 2});
  host_.model().SetActingSession(1);
  EXPECT_EQ(application_->CurrentSession()->Handle(), 1);
  // Handle 0 stands for no acting session, so the choice falls back to the last one listed.
  host_.model().SetActingSession(0);
  EXPECT_EQ(application_->CurrentSession()->Handle(), 2);
}

// A closed connection's session is forgotten: no longer listed, its number
// and profile gone.
TEST_F(SimHostSessionsTest, RemovedSessionIsForgotten) {
  host_.DeclareSession({.handle = 1, .id = 5, .profile = "Warrior"});
  host_.DeclareSession({.handle = 2});
  EXPECT_EQ(application_->SessionID(1), 5);
  host_.model().RemoveSession(1);
  EXPECT_EQ(ListedHandles(), (std::vector<std::int32_t>{2}));
  EXPECT_EQ(host_.model().FindSession(1), nullptr);
  // The id 5 is gone, so the answer is the handle again. An unlisted session, by contrast, keeps
  // its id.
  EXPECT_EQ(application_->SessionID(1), 1);
}

// Covers both ways to an empty list: nothing declared yet, and the one declared session unlisted.
TEST_F(SimHostSessionsTest, CurrentSessionFailsWithNoSessionListed) {
  EXPECT_THROW(application_->CurrentSession(), HostError);
  host_.DeclareSession({.handle = 1});
  host_.UnlistSession(1);
  EXPECT_THROW(application_->CurrentSession(), HostError);
}

TEST_F(SimHostSessionsTest, SessionIndexOutsideTheListFails) {
  host_.DeclareSession({.handle = 1});
  // With one session the only valid index is 0, so 1 is the first index past the end.
  EXPECT_THROW(application_->Session(1), HostError);
  EXPECT_THROW(application_->Session(-1), HostError);
}

// A session declared without a profile has no such variable and gives null, while an empty profile
// gives a setting whose value is empty. Callers have to check for null before they read the value.
// Indexes 0, 1 and 2 here are handles 1, 2 and 3.
TEST_F(SimHostSessionsTest, ProfileVariableIsTheDeclaredProfileOrNone) {
  host_.DeclareSession({.handle = 1, .profile = "Mage"});
  host_.DeclareSession({.handle = 2});
  host_.DeclareSession({.handle = 3, .profile = ""});
  const std::unique_ptr<HostSetting> profile =
      application_->Session(0)->GetVariable("Profile", "VeskPlugin");
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->Value(), "Mage");
  EXPECT_EQ(application_->Session(1)->GetVariable("Profile", "VeskPlugin"), nullptr);
  ASSERT_NE(application_->Session(2)->GetVariable("Profile", "VeskPlugin"), nullptr);
  EXPECT_EQ(application_->Session(2)->GetVariable("Profile", "VeskPlugin")->Value(), "");
  EXPECT_EQ(application_->Session(0)->GetVariable("Profile", "Other"), nullptr);
  EXPECT_EQ(application_->Session(0)->GetVariable("Level", "VeskPlugin"), nullptr);
  EXPECT_EQ(application_->Window("Vesk")->GetVariable("Profile", "VeskPlugin"), nullptr);
}

// The caller asks with the default character and gets the one the session uses in its place; a
// character without a replacement, such as '%', comes back unchanged.
TEST_F(SimHostSessionsTest, SpecialCharGivesTheSessionsCharacters) {
  host_.DeclareSession({.handle = 1});
  host_.DeclareSession({.handle = 2, .command_char = '/', .separator = '|'});
  std::unique_ptr<HostSession> plain = application_->Session(0);
  std::unique_ptr<HostSession> custom = application_->Session(1);
  EXPECT_EQ(plain->SpecialChar('#'), '#');
  EXPECT_EQ(plain->SpecialChar(';'), ';');
  EXPECT_EQ(custom->SpecialChar('#'), '/');
  EXPECT_EQ(custom->SpecialChar(';'), '|');
  EXPECT_EQ(custom->SpecialChar('%'), '%');
}

TEST_F(SimHostSessionsTest, CallFunctionAnswersColourAndTime) {
  host_.DeclareSession({.handle = 1});
  std::unique_ptr<HostSession> session = application_->Session(0);
  EXPECT_EQ(session->CallFunction(32, {"cyan", "high"}), "14");
  EXPECT_EQ(session->CallFunction(32, {"red"}), "");
  EXPECT_EQ(session->CallFunction(7, {}), "");
  // Until SetClock is called the clock stands at midnight on 1 January 2026, which makes the
  // results repeatable. Midnight is written as 12 AM.
  EXPECT_EQ(session->CallFunction(196, {"c"}), "1/1/2026 12:00:00 AM");
  host_.SetClock({2026, 12, 22, 14, 5, 9});
  // Hour 14 becomes 2 PM without a leading zero, while minute 5 and second 9 are padded to two
  // digits.
  EXPECT_EQ(session->CallFunction(196, {"c"}), "12/22/2026 2:05:09 PM");
  // Month name, day 22 and the year's last two digits, 26, run together. A window answers from the
  // same clock as a session.
  EXPECT_EQ(application_->Window("Vesk")->CallFunction(196, {"mmmddyy"}), "Dec2226");
  EXPECT_EQ(session->CallFunction(196, {}), "");
}

// The results are ignored on purpose: the log must stay empty so that other tests can compare its
// exact lines without counting the plugin's reads.
TEST_F(SimHostSessionsTest, QuestionsAreNotReported) {
  host_.DeclareSession({.handle = 1, .profile = "Mage"});
  application_->SessionCount();
  application_->SessionID(1);
  std::unique_ptr<HostSession> session = application_->CurrentSession();
  session->Handle();
  session->SpecialChar('#');
  session->GetVariable("Profile", "VeskPlugin")->Value();
  session->CallFunction(196, {"c"});
  application_->Window("Vesk");
  EXPECT_TRUE(observer_.lines.empty());
}

}  // namespace
}  // namespace vesk
