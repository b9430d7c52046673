#include "app/line_counter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

struct CountCase {
  std::vector<std::string> pieces;
  std::uint64_t line_ends;
};

class LineCounterTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(LineCounterTest, CountsEachLineEndOnceAcrossPieces) {
  LineCounter counter;
  for (const auto& piece : GetParam().pieces) counter.Feed(piece);
  EXPECT_EQ(counter.count(), GetParam().line_ends);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LineCounterTest,
    ::testing::Values(CountCase{{""}, 0}, CountCase{{"no end"}, 0}, CountCase{{"a\r\nb\r\n"}, 2},
                      CountCase{{"a\r", "\nb"}, 1}, CountCase{{"a\n\rb\nc\rd"}, 3},
                      CountCase{{"a\n\r\n"}, 2}, CountCase{{std::string("a\r\0b", 4)}, 0},
                      CountCase{{"a\r", std::string("\0b", 2)}, 0}, CountCase{{"\r\r"}, 2},
                      CountCase{{"a\n", "\r", "\n"}, 2}));

}  // namespace
}  // namespace vesk
