/*
 * Checks the conversion between text of bytes, where each byte is the code point of the same
 * number, and UTF-8. One table is run in both directions, and a second gives sequences at the
 * edges of UTF-8 to three readers that must agree on what is valid. They differ in what they do
 * with a refusal: the strict conversion returns nothing and fills in a problem, while the reader
 * of file lines keeps invalid UTF-8 as raw bytes. The closing tests cover the wording of the
 * problem and all 256 byte values.
 */
#include "text/latin1_utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "store/file_text.h"

namespace vesk {
namespace {

struct Latin1Case {
  const char* label;
  std::string bytes;  // the text of bytes
  std::string utf8;   // its form in scripts, traces and the settings file
};

// Only the label is printed, which keeps escape codes and NULs out of the test output.
void PrintTo(const Latin1Case& item, std::ostream* out) { *out << item.label; }

class Latin1Test : public ::testing::TestWithParam<Latin1Case> {};

TEST_P(Latin1Test, MapsEachByteToTheCodePointOfTheSameNumber) {
  const Latin1Case& item = GetParam();
  // 0xE9 becomes C3 A9: its top two bits go into the lead byte and its low six into the next. The
  // way back, and the reading as a file line, must both give E9 again.
  EXPECT_EQ(Utf8FromLatin1(item.bytes), item.utf8);
  EXPECT_EQ(Latin1FromUtf8(item.utf8), item.bytes);
  EXPECT_EQ(TextOfFileLine(item.utf8), item.bytes);
}

// The NUL case passes a length of 3, as a plain literal would end after the carriage return. Bytes
// below 0x80 stay as they are, and from 0x80 up each becomes two.
INSTANTIATE_TEST_SUITE_P(
    Table, Latin1Test,
    ::testing::Values(Latin1Case{"Empty", "", ""}, Latin1Case{"CrLf", "a\r\nb", "a\r\nb"},
                      Latin1Case{"Escape", "\x1b[0mhi", "\x1b[0mhi"},
                      Latin1Case{"IacWillEcho", "\xff\xfb\x01 Enter", "\xc3\xbf\xc3\xbb\x01 Enter"},
                      Latin1Case{"ByteFF", "\xff", "\xc3\xbf"},
                      Latin1Case{"Nul", std::string("\r\0x", 3), std::string("\r\0x", 3)},
                      Latin1Case{"Byte80", "\x80", "\xc2\x80"},
                      Latin1Case{"AccentedLetter", "caf\xe9", "caf\xc3\xa9"}),
    [](const auto& info) { return std::string(info.param.label); });

// The edges of UTF-8, each after an "a": the code point read, or none.
struct Utf8Case {
  const char* label;
  std::string utf8;
  std::optional<char32_t> code_point;
};

void PrintTo(const Utf8Case& item, std::ostream* out) { *out << item.label; }

class Utf8EdgeTest : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8EdgeTest, EveryReaderAgrees) {
  const Utf8Case& item = GetParam();
  const std::string text = "a" + item.utf8;
  // The "a" makes reading start at 1, so a reader that ignored the position would fail. A good
  // sequence moves `at` past its end, from 1 to 4 for E0 A0 80, and a refused one leaves it at 1.
  std::size_t at = 1;
  EXPECT_EQ(ReadUtf8(text, at), item.code_point);
  EXPECT_EQ(at, item.code_point ? text.size() : 1);

  Latin1Problem problem;
  const std::optional<std::string> bytes = Latin1FromUtf8(text, &problem);
  const std::optional<std::string> line = TextOfFileLine(text);
  if (!item.code_point) {
    // Not UTF-8: no text of bytes, and the settings file's line is Latin-1.
    EXPECT_EQ(bytes, std::nullopt);
    EXPECT_EQ(problem.message, "invalid UTF-8");
    EXPECT_EQ(line, text);
  } else if (*item.code_point > 0xFF) {
    // The sequence is valid UTF-8, so the file line must not fall back to raw bytes: C4 80 is
    // U+0100, not two Latin-1 letters.
    EXPECT_EQ(bytes, std::nullopt);
    EXPECT_TRUE(problem.message.starts_with("code point U+")) << problem.message;
    EXPECT_TRUE(problem.message.ends_with(" is above U+00FF and stands for no host character"))
        << problem.message;
    EXPECT_EQ(line, std::nullopt);
  } else {
    // The code point is at most 0xFF in this branch, so the cast keeps its bits even where char is
    // signed.
    const std::string expected = "a" + std::string(1, static_cast<char>(*item.code_point));
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(line, expected);
  }
}

// Most limits come as a pair of neighbours. E0 9F BF would decode to 0x7FF, which fits in two
// bytes and so is overlong, while E0 A0 80 is 0x800 and the first to need three. F4 90 80 80 would
// be 0x110000, one past the last code point.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8EdgeTest,
    ::testing::Values(Utf8Case{"Ascii7F", "\x7f", 0x7F}, Utf8Case{"Two80", "\xc2\x80", 0x80},
                      Utf8Case{"TwoFF", "\xc3\xbf", 0xFF}, Utf8Case{"Two100", "\xc4\x80", 0x100},
                      Utf8Case{"TwoOverlongNul", "\xc0\x80", std::nullopt},
                      Utf8Case{"TwoOverlong7F", "\xc1\xbf", std::nullopt},
                      Utf8Case{"Three800", "\xe0\xa0\x80", 0x800},
                      Utf8Case{"ThreeOverlong7FF", "\xe0\x9f\xbf", std::nullopt},
                      Utf8Case{"ThreeD7FF", "\xed\x9f\xbf", 0xD7FF},
                      Utf8Case{"SurrogateD800", "\xed\xa0\x80", std::nullopt},
                      Utf8Case{"SurrogateDFFF", "\xed\xbf\xbf", std::nullopt},
                      Utf8Case{"ThreeE000", "\xee\x80\x80", 0xE000},
                      Utf8Case{"ThreeFFFF", "\xef\xbf\xbf", 0xFFFF},
                      Utf8Case{"Four10000", "\xf0\x90\x80\x80", 0x10000},
                      Utf8Case{"FourOverlongFFFF", "\xf0\x8f\xbf\xbf", std::nullopt},
                      Utf8Case{"Four10FFFF", "\xf4\x8f\xbf\xbf", 0x10FFFF},
                      Utf8Case{"Four110000", "\xf4\x90\x80\x80", std::nullopt},
                      Utf8Case{"LeadF7", "\xf7\xbf\xbf\xbf", std::nullopt},
                      Utf8Case{"FiveBytes", "\xf8\x88\x80\x80\x80", std::nullopt},
                      Utf8Case{"LeadFF", "\xff", std::nullopt},
                      Utf8Case{"StrayContinuation", "\x80", std::nullopt},
                      Utf8Case{"CutTwo", "\xc3", std::nullopt},
                      Utf8Case{"CutThree", "\xe2\x82", std::nullopt},
                      Utf8Case{"CutFour", "\xf0\x9f\x98", std::nullopt},
                      Utf8Case{"NoContinuation", "\xc3(", std::nullopt}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Latin1DecodeTest, NamesTheFirstCodePointAboveFF) {
  Latin1Problem problem;
  EXPECT_EQ(Latin1FromUtf8("a\xc4\x80", &problem), std::nullopt);  // U+0100
  EXPECT_EQ(problem.message, "code point U+0100 is above U+00FF and stands for no host character");
  // The same problem object is used again, so each failed call must replace the old message.
  // Numbers are padded to four digits, as in U+0100, and grow to five for U+1F600.
  EXPECT_EQ(Latin1FromUtf8("\xe2\x82\xac\xc4\x80", &problem), std::nullopt);  // U+20AC first
  EXPECT_NE(problem.message.find("U+20AC"), std::string::npos) << problem.message;
  EXPECT_EQ(Latin1FromUtf8("\xf0\x9f\x98\x80", &problem), std::nullopt);
  EXPECT_NE(problem.message.find("U+1F600"), std::string::npos) << problem.message;
}

TEST(Latin1EncodeTest, EveryByteRoundTrips) {
  std::string all;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop. The UTF-8 form is 384 bytes long, 128 single bytes and 128 pairs.
  for (int code = 0; code < 256; ++code) all.push_back(static_cast<char>(code));
  EXPECT_EQ(Latin1FromUtf8(Utf8FromLatin1(all)), all);
  EXPECT_EQ(TextOfFileLine(Utf8FromLatin1(all)), all);
}

}  // namespace
}  // namespace vesk
