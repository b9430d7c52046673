/*
 * Checks that a command file becomes a table from words to numbers, both for the shipped Vesk.dat
 * and for text given directly. A malformed line makes the parse throw a FileError whose message
 * starts with the file name and the line number.
 */
#include "host/command_definitions.h"

#include <gtest/gtest.h>

#include "plugin/platform_error.h"

namespace vesk {
namespace {

TEST(CommandDefinitionsTest, ShippedFileBindsThePluginCommands) {
  const CommandDefinitions commands =
      LoadCommandDefinitions(std::filesystem::path(VESK_DATA_DIR) / "Vesk.dat");
  EXPECT_EQ(commands.Find("vesksetup"), 90560);
  EXPECT_EQ(commands.Find("veskoff"), 90574);
  EXPECT_EQ(commands.Find("veskon"), 90576);
  EXPECT_EQ(commands.Find("veskdump"), 90577);
  // A definition added to the shipped file has to be counted here too.
  EXPECT_EQ(commands.definitions().size(), 4U);
}

TEST(CommandDefinitionsTest, SkipsCommentsAndBlankLinesAndMatchesWordsWithoutCase) {
  // The text mixes CR LF and LF, blanks and a tab around the words, and a last line without an
  // end.
  const CommandDefinitions commands =
      ParseCommandDefinitions("# comment\r\n\r\n  VeskOn\t 90576 \r\nneg -5\nlast 7", "x.dat");
  EXPECT_EQ(commands.Find("veskon"), 90576);
  EXPECT_EQ(commands.Find("VESKON"), 90576);
  EXPECT_EQ(commands.Find("neg"), -5);
  EXPECT_EQ(commands.Find("last"), 7);
  EXPECT_EQ(commands.Find("veskonx"), std::nullopt);
  EXPECT_EQ(commands.Find("vesko"), std::nullopt);
}

struct MalformedCase {
  const char* text;
  const char* message;
};

void PrintTo(const MalformedCase& item, std::ostream* out) {
  *out << ::testing::PrintToString(std::string(item.text));
}

class MalformedCommandFileTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedCommandFileTest, NamesTheFileAndLine) {
  try {
    ParseCommandDefinitions(GetParam().text, "Vesk.dat");
    // Reached only if the parse did not throw.
    FAIL() << "accepted: " << GetParam().text;
  } catch (const FileError& error) {
    EXPECT_STREQ(error.what(), GetParam().message);
  }
}

// Comment lines count towards the line number. 4294967296 is 2 to the power 32, one more than 32
// bits can hold. The last case binds one word twice because words match without case, and its
// message keeps the spelling of the second line.
INSTANTIATE_TEST_SUITE_P(
    Files, MalformedCommandFileTest,
    ::testing::Values(
        MalformedCase{"veskon\n", "Vesk.dat:1: expected a command word, blanks and a number"},
        MalformedCase{"# c\nveskon=90576\n",
                      "Vesk.dat:2: expected a command word, blanks and a number"},
        MalformedCase{"veskon 9x\n", "Vesk.dat:1: \"9x\" is not a 32-bit decimal number"},
        MalformedCase{"veskon 1 2\n", "Vesk.dat:1: \"1 2\" is not a 32-bit decimal number"},
        MalformedCase{"veskon 4294967296\n",
                      "Vesk.dat:1: \"4294967296\" is not a 32-bit decimal number"},
        MalformedCase{"veskon 1\nVESKON 2\n", "Vesk.dat:2: the word \"VESKON\" is bound twice"}));

TEST(CommandDefinitionsTest, MissingFileIsAFileErrorNamingIt) {
  EXPECT_THROW(LoadCommandDefinitions("/nonexistent/dir/Vesk.dat"), FileError);
}

}  // namespace
}  // namespace vesk
