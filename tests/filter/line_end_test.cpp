#include "filter/line_end.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>

#include "support/test_random.h"

namespace vesk {
namespace {

using namespace std::string_literals;

struct LineEndCase {
  std::string text;
  std::size_t expected;
};

void PrintTo(const LineEndCase& item, std::ostream* out) {
  *out << testing::PrintToString(item.text) << " ends at " << item.expected;
}

class FindLineEndTest : public testing::TestWithParam<LineEndCase> {};

TEST_P(FindLineEndTest, FindsTheFirstCountedLineEnd) {
  EXPECT_EQ(FindLineEnd(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindLineEndTest,
    testing::Values(LineEndCase{"a\r\nb", 2}, LineEndCase{"a\r\n", 0}, LineEndCase{"a\n", 0},
                    LineEndCase{"a\n\r", 0}, LineEndCase{"a\n\rb", 2}, LineEndCase{"a\r\0b\rc"s, 5},
                    LineEndCase{"a\r\0"s, 0}, LineEndCase{"", 0}, LineEndCase{"abc", 0},
                    LineEndCase{"\nx", 1}, LineEndCase{"a\rb", 2},
                    // A lone CR or LF at the very end is not counted either.
                    LineEndCase{"ab\r", 0}, LineEndCase{"a\r\r", 2}, LineEndCase{"a\n\n", 2},
                    // Only a pair that ends the text is passed over.
                    LineEndCase{"a\r\n\r\n", 2}, LineEndCase{"a\n\r\n", 2},
                    // Bare returns inside a line, also back to back.
                    LineEndCase{"\r\0\r\0x\ny"s, 6}, LineEndCase{"a\r\0\r\nb"s, 4},
                    LineEndCase{"a\r\0\r\n"s, 0}));

TEST(PeekLineTest, GivesTheLineBeforeTheLineEnd) {
  std::string line = "unchanged";
  ASSERT_TRUE(PeekLine("room\r\nnext", line));
  EXPECT_EQ(line, "room");
}

TEST(PeekLineTest, FinalLineEndHoldsNoCompleteLine) {
  std::string line = "unchanged";
  EXPECT_FALSE(PeekLine("room\r\n", line));
  EXPECT_EQ(line, "unchanged");
}

TEST(FirstFoundTest, PrefersTheFoundAndTheSmaller) {
  EXPECT_EQ(FirstFound(0, 0), 0u);
  EXPECT_EQ(FirstFound(0, 7), 7u);
  EXPECT_EQ(FirstFound(7, 0), 7u);
  EXPECT_EQ(FirstFound(9, 4), 4u);
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// What a scan saw: the line end, the ESC, the bare return.
std::tuple<std::size_t, bool, bool> Seen(const LineScan& scan) {
  return {scan.end, scan.has_escape, scan.has_bare_return};
}

// What a scan is to see, read character by character.
std::tuple<std::size_t, bool, bool> SeenOneByOne(std::string_view text) {
  bool escape = false;
  bool bare_return = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\x1b') escape = true;
    if (c != '\r' && c != '\n') continue;
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\0') {
      bare_return = true;
      ++i;
      continue;
    }
    const char pair = c == '\r' ? '\n' : '\r';
    const bool final_end = i + 1 == text.size() || (i + 2 == text.size() && text[i + 1] == pair);
    return {final_end ? 0 : i + 1, escape, bare_return};
  }
  return {0, escape, bare_return};
}

// A scan that goes on over a longer text where an earlier one found no line
// end, or one that reads characters in front of the text along, must see
// what a scan of the whole text sees.
TEST(ResumeLineScanTest, AgreesWithAScanOfTheWholeText) {
  // Other control characters and bytes above 127 besides the line ends and
  // ESC, which a scan must pass over.
  const std::string pieces[] = {"\r",   "\n",   std::string("\0", 1),
                                "\x1b", "a",    "bcdefghijklmnopq",
                                " ",    "\t",   "\x1a",
                                "\x1c", "\xff", "\x9b"};
  TestRandom random(99);
  for (int round = 0; round < 20000; ++round) {
    // Some characters in front that the scan may read, then the text.
    std::string storage(random.Next() % 20, 'z');
    const std::size_t before = storage.size();
    const std::size_t count = random.Next() % 12;
    for (std::size_t i = 0; i < count; ++i) storage += pieces[random.Next() % std::size(pieces)];
    const std::string_view text = std::string_view(storage).substr(before);
    const auto whole = Seen(ScanLineEnd(text));
    ASSERT_EQ(whole, SeenOneByOne(text)) << testing::PrintToString(std::string(text));
    ASSERT_EQ(Seen(ScanLineEnd(text, before)), whole) << testing::PrintToString(storage);
    for (std::size_t scanned = 0; scanned <= text.size(); ++scanned) {
      const LineScan earlier = ScanLineEnd(text.substr(0, scanned));
      if (earlier.end != 0) continue;
      ASSERT_EQ(Seen(ResumeLineScan(text, scanned, earlier, before)), whole)
          << testing::PrintToString(std::string(text)) << " after " << scanned;
    }
  }
}

}  // namespace
}  // namespace vesk
