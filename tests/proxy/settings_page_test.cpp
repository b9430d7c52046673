/*
 * Drives the settings page as a web client would, with JSON text in and a status and JSON body
 * out, over a store held in memory. Get gives the form filled from the profile; Post applies
 * values or a click to it and writes to the store only when asked to save. The answers tested are
 * 200 for success, 400 for a request that does not fit the form and 500 when the settings cannot
 * be written. After a Post the tests look at the store as well as the answer, since a refused
 * request must leave it untouched.
 */
#include "proxy/settings_page.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "host/doubles/memory_settings_store.h"
#include "settings/settings_form.h"

namespace vesk {
namespace {

using Json = nlohmann::json;

// The store files values under application, profile and key; tests must use this application name
// to reach the page's values.
constexpr char kApplication[] = "Korvath Communication Parser";

class SettingsPageTest : public ::testing::Test {
 protected:
  // Parsing throws on a body that is not JSON, which fails the test, so error answers are held to
  // JSON too.
  Json Body(const SettingsPage::Answer& answer) { return Json::parse(answer.body); }
  // The result points into `form`, which must live as long as it is used; null when no control has
  // the name.
  const Json* Control(const Json& form, std::string_view name) {
    for (const Json& control : form["controls"]) {
      if (control["name"] == name) return &control;
    }
    return nullptr;
  }

  MemorySettingsStore store_;
  std::string refusal_;
  // Declared after store_, which it is built with. The callback reads refusal_ at each call, so a
  // test can change the reason between requests; an empty one lets saving go ahead.
  SettingsPage page_{store_, "Mage", [this] { return refusal_; }};
};

TEST_F(SettingsPageTest, ShowsTheDialogsFormFilledFromTheProfile) {
  store_.Put(kApplication, "Mage", "ChatCapture", "0");
  store_.Put(kApplication, "Mage", "TimeStampFormat", "hh:mm");
  const SettingsPage::Answer answer = page_.Get();
  ASSERT_EQ(answer.status, 200) << answer.body;
  const Json form = Body(answer)["form"];
  // A fresh dialog is the reference: the page must list the same controls in the same order,
  // compared index by index.
  const Settings dialog;
  // Fatal on a mismatch, as the loop uses the same index on both sides.
  ASSERT_EQ(form["controls"].size(), dialog.controls().size());
  int settings = 0;
  for (std::size_t i = 0; i < dialog.controls().size(); ++i) {
    const FormControl& expected = dialog.controls()[i];
    const Json& shown = form["controls"][i];
    EXPECT_EQ(shown["name"], expected.name);
    // This label's caption names the profile on the page, so it differs from the fresh dialog's
    // and is checked on its own below.
    if (expected.name != kSettingsLabel) {
      EXPECT_EQ(shown["caption"], expected.caption);
    }
    EXPECT_EQ(shown["tip"], expected.tool_tip);
    EXPECT_EQ(shown["y"], expected.y);
    if (shown["kind"] == "checkbox" || shown["kind"] == "text") ++settings;
  }
  EXPECT_EQ(settings, 27);
  EXPECT_EQ((*Control(form, kSettingsLabel))["caption"], "Settings for profile Mage:");
  EXPECT_EQ((*Control(form, "chkChatCap"))["checked"], false);
  EXPECT_EQ((*Control(form, kTimeStampFormatBox))["text"], "hh:mm");
  EXPECT_EQ(form["rows"].size(), 10U);
  // Rows count from zero, so this is the second.
  EXPECT_EQ(form["rows"][1]["capture"], "chkChatCap");
}

TEST_F(SettingsPageTest, SavesWhatTheDialogWouldMadeValidThroughTheStore) {
  // nlohmann reads a list of pairs that each start with a string as an object, so this is
  // {"values": {...}, "save": true}.
  const Json request = {{"values",
                         {{std::string(kSaveVeskBox), true},
                          {std::string(kDirectoryBox), "C:\\logs"},
                          {std::string(kFilenameBox), "evening.txt"},
                          {"chkTellCap", true}}},
                        {"save", true}};
  const SettingsPage::Answer answer = page_.Post(request.dump());
  ASSERT_EQ(answer.status, 200) << answer.body;
  EXPECT_EQ(Body(answer)["saved"], true);
  const auto& section = store_.SectionsOf(kApplication).at("Mage");
  EXPECT_EQ(section.at("SaveVeskToDisk"), "1");
  // Saving adjusts what was typed: the directory gains a closing backslash, and "evening.txt" is
  // stored as "evening".
  EXPECT_EQ(section.at("LogToDirectory"), "C:\\logs\\");
  EXPECT_EQ(section.at("LogToFilename"), "evening");
  EXPECT_EQ(section.at("TellCapture"), "1");
  // The page is shown what was saved.
  EXPECT_EQ((*Control(Body(answer)["form"], kDirectoryBox))["text"], "C:\\logs\\");
}

TEST_F(SettingsPageTest, AClickRunsTheDialogsReactionWithoutSaving) {
  store_.Put(kApplication, "Mage", "ChatCapture", "1");
  store_.Put(kApplication, "Mage", "ChatGag", "1");
  // Both chat boxes start checked from the store, and the click clears both in the returned form
  // while the stored "1" stays.
  const SettingsPage::Answer answer = page_.Post(R"({"click": "lblChatChannel"})");
  ASSERT_EQ(answer.status, 200) << answer.body;
  const Json form = Body(answer)["form"];
  EXPECT_EQ((*Control(form, "chkChatCap"))["checked"], false);
  EXPECT_EQ((*Control(form, "chkChatGag"))["checked"], false);
  EXPECT_EQ(Body(answer)["saved"], false);
  EXPECT_EQ(store_.SectionsOf(kApplication).at("Mage").at("ChatCapture"), "1");
}

TEST_F(SettingsPageTest, SavesNothingWhileTheStoreWouldNotWrite) {
  refusal_ = "the settings file cannot be read whole";
  const SettingsPage::Answer refused =
      page_.Post(R"({"values": {"chkTellCap": true}, "save": true})");
  EXPECT_EQ(refused.status, 500);
  EXPECT_EQ(Body(refused)["error"], refusal_);
  // With the reason gone, the next 500 can come only from the failing write.
  refusal_.clear();
  store_.FailWrites(true);
  const SettingsPage::Answer failed =
      page_.Post(R"({"values": {"chkTellCap": true}, "save": true})");
  EXPECT_EQ(failed.status, 500);
  EXPECT_TRUE(Body(failed).contains("error"));
  EXPECT_TRUE(store_.SectionsOf(kApplication).empty());
}

class SettingsPageRequestTest : public SettingsPageTest,
                                public ::testing::WithParamInterface<const char*> {};

TEST_P(SettingsPageRequestTest, RefusesARequestThatIsNotOneOfTheForm) {
  const SettingsPage::Answer answer = page_.Post(GetParam());
  EXPECT_EQ(answer.status, 400) << answer.body;
  EXPECT_TRUE(Body(answer).contains("error"));
  EXPECT_TRUE(store_.SectionsOf(kApplication).empty());
}

// In order: text that is not JSON, an array, values that are no object, an unknown control, a
// string for a checkbox, a boolean for a text box, a character above U+00FF, a line break in a
// text, and clicks on an unknown name and on a number. Those with values also ask to save, so the
// empty store shows that the refusal came before any write.
INSTANTIATE_TEST_SUITE_P(Requests, SettingsPageRequestTest,
                         ::testing::Values("not json", "[1]", R"({"values": 3, "save": true})",
                                           R"({"values": {"nothing": true}, "save": true})",
                                           R"({"values": {"chkTellCap": "yes"}, "save": true})",
                                           R"({"values": {"Directory": true}, "save": true})",
                                           R"({"values": {"Directory": "\u0100"}, "save": true})",
                                           R"({"values": {"Directory": "a\nb"}, "save": true})",
                                           R"({"click": "nothing"})", R"({"click": 1})"));

}  // namespace
}  // namespace vesk
