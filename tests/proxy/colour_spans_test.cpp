/*
 * Feeds single lines with terminal escape codes to ColourSpansOf and compares the styled runs of
 * text it returns. Each case pairs a raw line with its expected spans, and one parameterized test
 * checks them all by equality, so text, colours and the split into runs must all match.
 */
#include "proxy/colour_spans.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

struct SpansCase {
  // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  std::string line;
  std::vector<ColourSpan> spans;
};

class ColourSpansTest : public ::testing::TestWithParam<SpansCase> {};

TEST_P(ColourSpansTest, DrawsTheColoursAndShowsNoEscapeCode) {
  EXPECT_EQ(ColourSpansOf(GetParam().line), GetParam().spans);
}

const SpanStyle kPlain;
SpanStyle Fg(std::string colour, bool bold = false) {
  SpanStyle style;
  style.foreground = std::move(colour);
  style.bold = bold;
  return style;
}

// Bold turns basic colour 36 into #00ffff but leaves palette colour 208 alone: 208 - 16 = 192 =
// 5*36 + 2*6 + 0, which gives red 255, green 135, blue 0, or #ff8700. A tab comes out as one
// space. The literal is split before "d" because "\x01d" would be read as the single character
// 0x1d.
INSTANTIATE_TEST_SUITE_P(
    Lines, ColourSpansTest,
    ::testing::Values(SpansCase{"Plain", "Ann chats 'hi'", {{"Ann chats 'hi'", kPlain}}},
                      SpansCase{"ResetThenColour",
                                "\x1b[0m\x1b[1;36mAnn\x1b[0m chats",
                                {{"Ann", Fg("#00ffff", true)}, {" chats", kPlain}}},
                      SpansCase{"BoldBrightensOnlyTheBasicEight",
                                "\x1b[1;38;5;208mx\x1b[22;31my",
                                {{"x", Fg("#ff8700", true)}, {"y", Fg("#cd0000")}}},
                      SpansCase{"TrueColourAndBackground",
                                "\x1b[38;2;1;2;3;44mz",
                                {{"z",
                                  [] {
                                    SpanStyle style = Fg("#010203");
                                    style.background = "#3b78ff";
                                    return style;
                                  }()}}},
                      SpansCase{"SameStyleRunsJoin", "\x1b[32ma\x1b[32mb", {{"ab", Fg("#00cd00")}}},
                      SpansCase{"OtherSequencesAndControlsDropped",
                                "a\x1b[2Kb\x1b(Bc\x07\x01"
                                "d\te",
                                {{"abcd e", kPlain}}},
                      SpansCase{"UnfinishedSequenceDropped", "a\x1b[1;3", {{"a", kPlain}}},
                      SpansCase{"Latin1ReadAsLatin1", "caf\xe9", {{"caf\xc3\xa9", kPlain}}},
                      SpansCase{"Utf8Kept", "caf\xc3\xa9", {{"caf\xc3\xa9", kPlain}}},
                      SpansCase{"OnlyCodesMakeNoSpan", "\x1b[0m\x1b[31m", {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesk
