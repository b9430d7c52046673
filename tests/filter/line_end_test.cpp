#include "filter/line_end.h"

#include <gtest/gtest.h>

#include <string>

namespace vesk {
namespace {

using namespace std::string_literals;

struct LineEndCase {
  std::string text;
  std::size_t expected;
};

class FindLineEndTest : public testing::TestWithParam<LineEndCase> {};

TEST_P(FindLineEndTest, FindsTheFirstCountedLineEnd) {
  EXPECT_EQ(FindLineEnd(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FindLineEndTest,
    testing::Values(LineEndCase{"a\r\nb", 2}, LineEndCase{"a\r\n", 0}, LineEndCase{"a\n", 0},
                    LineEndCase{"a\n\r", 0}, LineEndCase{"a\n\rb", 2},
                    LineEndCase{"a\r\0b\rc"s, 5}, LineEndCase{"a\r\0"s, 0}, LineEndCase{"", 0},
                    LineEndCase{"abc", 0}, LineEndCase{"\nx", 1}, LineEndCase{"a\rb", 2},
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
