/*
 * Checks what a newly made settings record contains and that its channel switches can be reached
 * by a channel's numeric value. Each test makes its own record, so they share no state and can run
 * in any order.
 */
#include "plugin/profile_settings.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

TEST(ProfileSettingsTest, FreshRecordHasTheDefaults) {
  const ProfileSettings settings;
  for (const Channel channel : kAllChannels) {
    // Narrate and Chat alone start with both switches on.
    const bool on = channel == Channel::Narrate || channel == Channel::Chat;
    EXPECT_EQ(settings.Switches(channel).Capture, on) << ChannelName(channel);
    EXPECT_EQ(settings.Switches(channel).Gag, on) << ChannelName(channel);
  }
  EXPECT_TRUE(settings.ParsingOnAtConnect);
  EXPECT_FALSE(settings.TimeStamp || settings.BufferDumpingEnabled || settings.SaveVeskToDisk);
  EXPECT_EQ(settings.TimeStampFormat, "c: ");
  EXPECT_EQ(settings.LogToFilename, "mmmddyy");
  EXPECT_EQ(settings.LogToDirectory, "");
  EXPECT_EQ(settings.ProfileName, "Default");
}

TEST(ProfileSettingsTest, SwitchesAreAddressedByChannelValue) {
  ProfileSettings settings;
  settings.Switches(static_cast<Channel>(0)).Gag = true;
  EXPECT_TRUE(settings.Switches(Channel::Tell).Gag);
  // Compares addresses, since equal values would not prove that both calls reach the same
  // switches.
  EXPECT_EQ(&settings.Switches(static_cast<Channel>(6)), &settings.Switches(Channel::Chat));
}

}  // namespace
}  // namespace vesk
