/*
 * Checks the values of the command line's --set, --profile and --settings options before they are
 * used. Each checker returns the accepted value, with texts turned from UTF-8 into host
 * characters, or throws a UsageError whose message starts with the option. For --set, Check folds
 * both outcomes into one Checked value, so that a single table can hold accepted and refused
 * assignments side by side.
 */
#include "app/setting_options.h"

#include <gtest/gtest.h>

#include <string>

#include "app/input_error.h"

namespace vesk {
namespace {

// The key and value an assignment came to, or the message of its usage
// error.
struct Checked {
  std::string key;
  std::string value;
  std::string error;
  // Comparing all three fields means that a refused case must also leave key and value empty, and
  // an accepted one must leave no message.
  friend bool operator==(const Checked&, const Checked&) = default;
};

void PrintTo(const Checked& checked, std::ostream* out) {
  *out << "[" << checked.key << "] [" << checked.value << "] error [" << checked.error << "]";
}

Checked Refused(std::string error) { return {"", "", std::move(error)}; }

// Only a UsageError becomes a result; an exception of another type leaves this function and fails
// the test.
Checked Check(const std::string& assignment) {
  try {
    const SettingAssignment checked = CheckSettingAssignment(assignment);
    // The assignment points to its key's entry, so the name is copied into a string of its own
    // here.
    return {std::string(checked.key->name), checked.value, ""};
  } catch (const UsageError& error) {
    return {"", "", error.what()};
  }
}

struct AssignmentCase {
  const char* label;
  const char* assignment;
  Checked expected;
};

void PrintTo(const AssignmentCase& item, std::ostream* out) { *out << item.label; }

class SettingAssignmentTest : public ::testing::TestWithParam<AssignmentCase> {};

TEST_P(SettingAssignmentTest, ChecksTheKeyAndItsValue) {
  EXPECT_EQ(Check(GetParam().assignment), GetParam().expected);
}

// The first equals sign divides key from value, so LogToFilename=a=b gives a=b. An empty value is
// fine for a text but not for a switch, which takes 0 or 1 only. With =1 the sign is there, so the
// complaint is about the unknown empty key. The bytes C3 A9 become the one byte E9, while a
// refusal repeats the assignment as it was typed.
INSTANTIATE_TEST_SUITE_P(
    Table, SettingAssignmentTest,
    ::testing::Values(
        AssignmentCase{"SwitchOn", "TellGag=1", {"TellGag", "1", ""}},
        AssignmentCase{"SwitchOff", "ParsingOnAtConnect=0", {"ParsingOnAtConnect", "0", ""}},
        AssignmentCase{"Text", "TimeStampFormat=hh:nn", {"TimeStampFormat", "hh:nn", ""}},
        AssignmentCase{"EmptyText", "LogToDirectory=", {"LogToDirectory", "", ""}},
        AssignmentCase{"TextWithEquals", "LogToFilename=a=b", {"LogToFilename", "a=b", ""}},
        AssignmentCase{"TextInHostCharacters",
                       "LogToFilename=d\xC3\xA9j\xC3\xA0",
                       {"LogToFilename", "d\xE9j\xE0", ""}},
        AssignmentCase{"NoEquals", "TellGag", Refused("--set TellGag: expected KEY=VALUE")},
        AssignmentCase{"NoKey", "=1", Refused("--set =1: unknown setting \"\"")},
        AssignmentCase{"UnknownKey", "TellGags=1",
                       Refused("--set TellGags=1: unknown setting \"TellGags\"")},
        AssignmentCase{"KeysAreCaseSensitive", "tellgag=1",
                       Refused("--set tellgag=1: unknown setting \"tellgag\"")},
        AssignmentCase{"SwitchWord", "TellGag=yes",
                       Refused("--set TellGag=yes: TellGag is a switch and takes 0 or 1")},
        AssignmentCase{"SwitchEmpty",
                       "TellGag=", Refused("--set TellGag=: TellGag is a switch and takes 0 or 1")},
        AssignmentCase{"SwitchTwo", "TellGag=2",
                       Refused("--set TellGag=2: TellGag is a switch and takes 0 or 1")},
        AssignmentCase{"TextAboveLatin1", "LogToDirectory=\xE2\x82\xAC",
                       Refused("--set LogToDirectory=\xE2\x82\xAC: code point U+20AC is above "
                               "U+00FF and stands for no host character")},
        AssignmentCase{"TextNotUtf8", "LogToDirectory=\xFF",
                       Refused("--set LogToDirectory=\xFF: invalid UTF-8")}),
    [](const auto& info) { return std::string(info.param.label); });

// The checker knows each key of the one table, and nothing else.
TEST(SettingAssignmentTest, TakesEveryKeyOfTheTable) {
  for (const SettingKey& key : SettingKeys()) {
    // A switch would refuse x, so each kind gets a value that it accepts. A key added to the table
    // is covered without a change here.
    const std::string value = key.kind == SettingKind::Switch ? "1" : "x";
    EXPECT_EQ(Check(std::string(key.name) + "=" + value),
              (Checked{std::string(key.name), value, ""}));
  }
}

// The two UTF-8 bytes C3 AB come back as the single host byte EB.
TEST(ProfileOptionTest, IsTheNameInHostCharacters) {
  EXPECT_EQ(CheckProfileName("Mage"), "Mage");
  EXPECT_EQ(CheckProfileName("Zo\xC3\xAB"), "Zo\xEB");
}

TEST(ProfileOptionTest, RefusesANameThatCannotBeAProfile) {
  for (const auto& [name, message] : {
           std::pair{"", "--profile: a profile name cannot be empty"},
           std::pair{"\xE2\x82\xAC",
                     "--profile: code point U+20AC is above U+00FF and stands for no host "
                     "character"},
       }) {
    try {
      CheckProfileName(name);
      // Records the failure without leaving the function, so the remaining names are still tried.
      ADD_FAILURE() << "accepted " << name;
    } catch (const UsageError& error) {
      // Both sides are char pointers, so the contents must be compared and not the addresses.
      EXPECT_STREQ(error.what(), message);
    }
  }
}

// No file s.ini is created here: the name alone is judged, and only the empty one is refused.
TEST(SettingsFileOptionTest, NeedsAName) {
  EXPECT_EQ(CheckSettingsFile("s.ini"), std::filesystem::path("s.ini"));
  try {
    CheckSettingsFile("");
    ADD_FAILURE() << "accepted the empty name";
  } catch (const UsageError& error) {
    EXPECT_STREQ(error.what(), "--settings: needs a file name");
  }
}

}  // namespace
}  // namespace vesk
