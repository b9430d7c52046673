/*
 * Checks how text is prepared for the telnet client: colour codes around it, MXP links kept or
 * turned into plain words, and one line end after it. It also checks the decision whether a text
 * leaves the client's line open, which needs the state before the text as well as the text. Both
 * are driven by tables in which each row runs as a separate named test.
 */
#include "telnet/client_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vesk {
namespace {

const std::string kLink =
    "Parser loaded. Click \x1b[1z<send hint='#veskoff' href='turnoffvesk'>here</send>\x1b[0z to "
    "unload.";

struct ShownCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique in its table.
  const char* name;
  std::string text;
  // -1 adds no colour codes. 1 gives "31", and 14, which is 8 + 6, gives the bold form "1;36".
  int color;
  bool mxp;
  std::string shown;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const ShownCase& item, std::ostream* out) { *out << item.name; }

class FormatShownTextTest : public ::testing::TestWithParam<ShownCase> {};

TEST_P(FormatShownTextTest, SendsWhatTheClientCanShow) {
  EXPECT_EQ(FormatShownText(GetParam().text, GetParam().color, GetParam().mxp), GetParam().shown);
}

// A line end is added only where the text has none: "hello" gains CR LF, "said\r\n" keeps its one.
// The colour reset goes in front of the added line end. Angle brackets without the ESC[1z mark are
// ordinary text and stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatShownTextTest,
    ::testing::Values(ShownCase{"HighCyan", "hello", 14, false, "\x1b[1;36mhello\x1b[0m\r\n"},
                      ShownCase{"PlainRed", "a\r\nb", 1, false, "\x1b[31ma\r\nb\x1b[0m\r\n"},
                      ShownCase{"NoColour", "said\r\n", -1, false, "said\r\n"},
                      ShownCase{"LinkAsTextWithoutMxp", kLink, -1, false,
                                "Parser loaded. Click here (#veskoff) to unload.\r\n"},
                      ShownCase{"LinkAsMxpWithMxp", kLink, -1, true, kLink + "\r\n"},
                      ShownCase{"TagsOnlyInAnMxpLine", "<not a tag> & more", -1, false,
                                "<not a tag> & more\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The colour tags and entities stand outside the ESC[1z part and are read all the same. With no
// hint on the link, its href is what appears in the parentheses.
TEST(MxpAsPlainTextTest, ReadsColourTagsEntitiesAndLinksWithoutHint) {
  EXPECT_EQ(MxpAsPlainText("x <color red>disabled.</color> Click \x1b[1z<send "
                           "href=\"turnonvesk\">here</send>\x1b[0z &lt;now&gt; &amp; then"),
            "x disabled. Click here (turnonvesk) <now> & then");
}

struct LineCase {
  const char* name;
  std::string text;
  // Whether the line was already open before this text; it is the answer when the text shows
  // nothing.
  bool before;
  bool open;
};
void PrintTo(const LineCase& item, std::ostream* out) { *out << item.name; }

class LeavesLineOpenTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LeavesLineOpenTest, LooksAtTheLastVisibleCharacter) {
  EXPECT_EQ(LeavesLineOpen(GetParam().text, GetParam().before), GetParam().open);
}

// Escape sequences and telnet commands are skipped when looking for the last visible character. In
// "EchoAfterALine" the reset and the three command bytes are passed over, the line feed before
// them decides, and the line is closed. "[x]m" has no ESC in front, so its "m" counts as text.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeavesLineOpenTest,
    ::testing::Values(LineCase{"Prompt", "> ", false, true}, LineCase{"CrLf", "a\r\n", true, false},
                      LineCase{"LoneCr", "a\r", true, false},
                      LineCase{"ResetAfterALine", "a\r\n\x1b[0m", true, false},
                      LineCase{"ColourBeforeAWord", "\x1b[1;32mok", false, true},
                      LineCase{"WordEndingInALetter", "fine", false, true},
                      LineCase{"EscapesOnlyKeepTheLine", "\x1b[0m\x1b[7z", true, true},
                      LineCase{"EscapesOnlyKeepTheStart", "\x1b[0m", false, false},
                      LineCase{"NothingKeepsIt", "", true, true},
                      LineCase{"EchoAfterAPrompt", "Word: \xFF\xFB\x01", false, true},
                      LineCase{"EchoAfterALine", "\r\n\xFF\xFC\x01\x1b[0m", true, false},
                      LineCase{"BracketTextIsText", "see [x]m", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesk
