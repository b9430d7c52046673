/*
 * Checks that EncodeLatin1 and DecodeLatin1 undo each other. One table sends each pair of host
 * bytes and UTF-8 text through both functions; the decoder's failures must give nullopt and a
 * message in Latin1Problem.
 */
#include "app/latin1.h"

#include <gtest/gtest.h>

#include <string>

namespace vesk {
namespace {

struct Latin1Case {
  const char* label;
  std::string bytes;  // the host text
  std::string utf8;   // its form in scripts and traces
};

void PrintTo(const Latin1Case& item, std::ostream* out) { *out << item.label; }

class Latin1Test : public ::testing::TestWithParam<Latin1Case> {};

TEST_P(Latin1Test, MapsEachByteToTheCodePointOfTheSameNumber) {
  const Latin1Case& item = GetParam();
  EXPECT_EQ(EncodeLatin1(item.bytes), item.utf8);
  EXPECT_EQ(DecodeLatin1(item.utf8), item.bytes);
}

// Bytes up to 7F stay as they are and the others become two: FF has the bits 11 111111, which go
// into C3 (110 00011) and BF (10 111111). The Nul row states its length, 3, because a string made
// from the bare literal would end after the CR.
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

TEST(Latin1DecodeTest, RejectsCodePointsAboveFF) {
  Latin1Problem problem;
  // C4 80 carries the bits 00100 000000, or 0x100, the first code point that does not fit in a
  // byte.
  EXPECT_EQ(DecodeLatin1("a\xc4\x80", &problem), std::nullopt);  // U+0100
  EXPECT_NE(problem.message.find("U+0100"), std::string::npos) << problem.message;
  EXPECT_EQ(DecodeLatin1("\xe2\x82\xac", &problem), std::nullopt);  // U+20AC
  EXPECT_NE(problem.message.find("U+20AC"), std::string::npos) << problem.message;
  EXPECT_EQ(DecodeLatin1("\xf0\x9f\x98\x80", &problem), std::nullopt);  // U+1F600
}

TEST(Latin1DecodeTest, RejectsInvalidUtf8) {
  // C0 80 is an overlong form of NUL: its value would fit in a byte, so a check of the range alone
  // would let it pass.
  for (const char* text : {"\xff", "\xc3", "\xc3(", "\xc0\x80", "\x80"}) {
    Latin1Problem problem;
    EXPECT_EQ(DecodeLatin1(text, &problem), std::nullopt) << text;
    EXPECT_EQ(problem.message, "invalid UTF-8");
  }
}

TEST(Latin1EncodeTest, EveryByteRoundTrips) {
  std::string all;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
  // end.
  for (int code = 0; code < 256; ++code) all.push_back(static_cast<char>(code));
  EXPECT_EQ(DecodeLatin1(EncodeLatin1(all)), all);
}

}  // namespace
}  // namespace vesk
