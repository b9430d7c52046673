/*
 * Checks how profile settings are loaded from and saved to a store of texts, filed by application,
 * profile and key. Each key is looked up in the profile, then in the "Default" profile, then among
 * the hard defaults, and the first one present is used. Saving writes every key to the named
 * profile alone. The tests put texts into a store in memory, load through the fixture and compare
 * the record, or save and look at the stored section.
 */
#include "settings/persistence.h"

#include <gtest/gtest.h>

#include <map>

#include "host/doubles/memory_settings_store.h"
#include "plugin/platform_error.h"

namespace vesk {
namespace {

// Loading and saving file their keys under this same name; with another one the texts written here
// would not be found.
constexpr const char* kApp = "Korvath Communication Parser";

class PersistenceTest : public testing::Test {
 protected:
  ProfileSettings Load(const std::string& profile) {
    ProfileSettings settings;
    settings.Channels = {};  // so that nothing comes from the fresh record
    LoadProfileSettings(store_, profile, settings);
    return settings;
  }
  MemorySettingsStore store_;
};

TEST_F(PersistenceTest, AnEmptyStoreGivesTheHardDefaults) {
  // Keeps the channel switches of a fresh record, while Load clears them first, so equality shows
  // that loading has filled in each of them.
  ProfileSettings expected;
  // The hard default is "c: "; loading cuts the separator off it just as it does with a stored
  // text.
  expected.TimeStampFormat = "c";
  expected.ProfileName = "Mage";
  EXPECT_EQ(Load("Mage"), expected);
}

TEST_F(PersistenceTest, TheProfileWinsOverDefaultWhichWinsOverTheHardDefault) {
  store_.Write(kApp, "Default", "NarrateGag", "0");
  // Tell has all three levels: hard default 0, Default 0, Mage 1, and Mage's wins. Narrate has no
  // key in Mage, so Default's 0 beats the hard default of 1.
  store_.Write(kApp, "Default", "TellGag", "0");
  store_.Write(kApp, "Mage", "TellGag", "1");
  store_.Write(kApp, "Default", "LogToDirectory", "C:\\logs\\");
  store_.Write(kApp, "Mage", "LogToDirectory", "");
  const ProfileSettings settings = Load("Mage");
  EXPECT_FALSE(settings.Switches(Channel::Narrate).Gag);
  EXPECT_TRUE(settings.Switches(Channel::Tell).Gag);
  EXPECT_EQ(settings.LogToDirectory, "");  // a present key wins, even when empty
}

TEST_F(PersistenceTest, OnlyExactlyOneIsTrue) {
  for (const auto& [text, value] : std::map<std::string, bool>{{"1", true},
                                                               {"true", false},
                                                               {"-1", false},
                                                               {"", false},
                                                               {" 1", false},
                                                               {"01", false}}) {
    store_.Write(kApp, "Default", "TimeStamp", text);
    EXPECT_EQ(Load("Default").TimeStamp, value) << text;
  }
  EXPECT_EQ(BoolToSetting(true), "1");
  EXPECT_EQ(BoolToSetting(false), "0");
}

// Only the time stamp's pattern loses the separator that the capture adds
// after it; the other texts are read as they are stored.
TEST_F(PersistenceTest, TheTimeStampSeparatorIsCutOnce) {
  struct Row {
    const char* key;
    std::string stored;
    std::string loaded;
  };
  // Only one ": " at the very end is cut: "x: : " becomes "x: ". A colon without the space is no
  // separator, so "x:" stays.
  const Row rows[] = {
      {"TimeStampFormat", "hh:mm: ", "hh:mm"}, {"TimeStampFormat", ": ", ""},
      {"TimeStampFormat", "hh:mm", "hh:mm"},   {"TimeStampFormat", "x: : ", "x: "},
      {"TimeStampFormat", "x:", "x:"},         {"LogToFilename", "mmmddyy: ", "mmmddyy: "},
      {"LogToFilename", ": ", ": "},           {"LogToDirectory", "C:\\logs: ", "C:\\logs: "},
      {"LogToDirectory", ": ", ": "},
  };
  for (const Row& row : rows) {
    store_.Write(kApp, "Default", row.key, row.stored);
    // FindSettingKey gives null for a name it does not know, so the keys in the rows must be
    // spelled exactly.
    const std::string loaded = SettingText(Load("Default"), *FindSettingKey(row.key));
    EXPECT_EQ(loaded, row.loaded) << row.key << " " << row.stored;
  }
}

TEST_F(PersistenceTest, SavingWritesEveryKeyToTheProfile) {
  ProfileSettings settings;
  settings.ProfileName = "Mage";
  settings.TimeStampFormat = "hh:nn";
  settings.Switches(Channel::Specials).Gag = true;
  SaveProfileSettings(store_, settings);
  const auto& section = store_.SectionsOf(kApp).at("Mage");
  // The section starts out empty, so this size means that each key was written, also those that
  // still have their default.
  ASSERT_EQ(section.size(), kSettingKeyCount);
  EXPECT_EQ(section.at("SpecialsGag"), "1");
  EXPECT_EQ(section.at("ChatGag"), "1");
  EXPECT_EQ(section.at("TellCapture"), "0");
  EXPECT_EQ(section.at("TimeStampFormat"), "hh:nn");
  EXPECT_EQ(section.at("LogToFilename"), "mmmddyy");
  // Saving a profile must not touch Default, which other profiles fall back on.
  EXPECT_EQ(store_.SectionsOf(kApp).count("Default"), 0u);
  EXPECT_EQ(Load("Mage").Switches(Channel::Specials).Gag, true);
}

TEST_F(PersistenceTest, AnEmptyProfileNameSavesNothing) {
  ProfileSettings settings;
  settings.ProfileName = "";
  SaveProfileSettings(store_, settings);
  EXPECT_TRUE(store_.SectionsOf(kApp).empty());
}

TEST_F(PersistenceTest, KeysComeInTheirOrderWithTheirDefaults) {
  const auto& keys = SettingKeys();
  EXPECT_EQ(keys.front().name, "BufferDumpingEnabled");
  EXPECT_EQ(keys[7].name, "TellCapture");
  EXPECT_EQ(keys.back().name, "SpecialsGag");
  // The hard defaults as documented, kept apart from the record they are
  // taken from so that a change to either shows here.
  const std::map<std::string_view, std::string> documented = {
      {"ParsingOnAtConnect", "1"},  {"NarrateCapture", "1"}, {"NarrateGag", "1"},
      {"ChatCapture", "1"},         {"ChatGag", "1"},        {"TimeStampFormat", "c: "},
      {"LogToFilename", "mmmddyy"}, {"LogToDirectory", ""}};
  for (const SettingKey& key : keys) {
    const auto found = documented.find(key.name);
    // A key missing from the table must default to "0", so a new key with another default has to
    // be added there.
    EXPECT_EQ(HardDefault(key), found == documented.end() ? "0" : found->second) << key.name;
  }
  // Compares addresses: the result points into the list of SettingKeys itself, not to a copy. The
  // position is part of the check, so a key inserted before it changes the index.
  EXPECT_EQ(FindSettingKey("ChatGag"), &keys[20]);
  EXPECT_EQ(FindSettingKey("chatgag"), nullptr);
}

TEST_F(PersistenceTest, StoreFailuresPassThrough) {
  store_.FailReads(true);
  EXPECT_THROW(Load("Default"), SettingsStoreError);
  // Reads work again, so the second error can only come from writing.
  store_.FailReads(false);
  store_.FailWrites(true);
  // This relies on a fresh record having a profile name: with an empty one nothing is written and
  // nothing would be thrown.
  EXPECT_THROW(SaveProfileSettings(store_, ProfileSettings{}), SettingsStoreError);
}

}  // namespace
}  // namespace vesk
