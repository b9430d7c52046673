#include "app/line_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {
namespace {

struct CountCase {
  std::vector<std::string> pieces;
  std::uint64_t line_ends;
};

void PrintTo(const CountCase& item, std::ostream* out) {
  *out << ::testing::PrintToString(item.pieces) << " with " << item.line_ends << " line ends";
}

std::string Repeated(std::string_view text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

class LineCounterTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(LineCounterTest, CountsEachLineEndOnceAcrossPieces) {
  LineCounter counter;
  for (const auto& piece : GetParam().pieces) counter.Feed(piece);
  EXPECT_EQ(counter.count(), GetParam().line_ends);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LineCounterTest,
    ::testing::Values(
        CountCase{{""}, 0}, CountCase{{"no end"}, 0}, CountCase{{"a\r\nb\r\n"}, 2},
        CountCase{{"a\r", "\nb"}, 1}, CountCase{{"a\n\rb\nc\rd"}, 3}, CountCase{{"a\n\r\n"}, 2},
        CountCase{{std::string("a\r\0b", 4)}, 0}, CountCase{{"a\r", std::string("\0b", 2)}, 0},
        CountCase{{"\r\r"}, 2}, CountCase{{"a\n", "\r", "\n"}, 2},
        // Line ends anywhere in and across the 8- and 16-byte
        // steps of the scan.
        CountCase{{std::string(15, 'x') + "\r\n" + std::string(15, 'y') + "\n"}, 2},
        CountCase{{std::string(7, 'x') + "\r" + std::string(8, 'y') + "\n\r"}, 2},
        CountCase{{std::string(31, 'x') + std::string("\r\0", 2) + std::string(40, 'y')}, 0},
        CountCase{{std::string(16, 'x'), "\r", std::string(16, '\n')}, 16},
        CountCase{{std::string(40, '\r')}, 40},
        CountCase{{std::string(20, 'x') + "\n\r\n\r\n" + std::string(20, 'y')}, 3},
        CountCase{{std::string(9, '\x0c') + std::string(9, '\x0e') + "\r"}, 1},
        // Game text: CR LF pairs inside blocks and across their borders,
        // and one line end of another kind among them.
        CountCase{{Repeated("a line\r\n", 12) + "\n\r" + Repeated("another line\r\n", 9)}, 22},
        CountCase{{Repeated(std::string(62, 'x') + "\r\n", 3) + std::string(63, 'y') + "\r\n"}, 4},
        CountCase{{std::string(24, '\x8d') + std::string(24, '\x8a') + std::string(24, '\x0b')},
                  0}));

// However a text is cut into two pieces, it holds the same line ends.
TEST_P(LineCounterTest, AnyCutInTwoCountsTheSame) {
  std::string text;
  for (const auto& piece : GetParam().pieces) text += piece;
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    LineCounter counter;
    counter.Feed(std::string_view(text).substr(0, cut));
    counter.Feed(std::string_view(text).substr(cut));
    EXPECT_EQ(counter.count(), GetParam().line_ends) << "cut at " << cut;
  }
}

// The rule a byte at a time, as plainly as it can be written: the counter
// reaches the same answer by faster roads (many bytes at once where no line
// end waits), which this holds it to.
std::uint64_t CountOneByteAtATime(std::string_view text) {
  std::uint64_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    if (i + 1 == text.size()) return count + 1;  // waits, and is counted
    const char next = text[i + 1];
    if (c == '\r' && next == '\0') continue;
    ++count;
    if ((c == '\r' && next == '\n') || (c == '\n' && next == '\r')) ++i;
  }
  return count;
}

TEST(LineCounterMixTest, AgreesWithTheRuleOnMixedTextCutAnywhere) {
  // Every kind of run of CR, LF and NUL, everywhere in and across the
  // counter's blocks.
  std::uint64_t state = 7;
  const auto next = [&state] {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return static_cast<unsigned>(state >> 33);
  };
  const char line_bytes[] = {'\r', '\n', '\0'};
  const char other_bytes[] = {'a', 'x', '\x8d', '\x8a'};
  for (int round = 0; round < 400; ++round) {
    // From sparse line ends, as in game text, to dense runs of them.
    const unsigned density = 1 + round % 50;  // percent
    std::string text(next() % 600, 'a');
    for (char& c : text) {
      c = next() % 100 < density ? line_bytes[next() % 3] : other_bytes[next() % 4];
    }
    const std::uint64_t expected = CountOneByteAtATime(text);
    LineCounter whole;
    whole.Feed(text);
    ASSERT_EQ(whole.count(), expected) << ::testing::PrintToString(text);
    LineCounter pieces;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t size = std::min<std::size_t>(1 + next() % 90, text.size() - at);
      pieces.Feed(std::string_view(text).substr(at, size));
      at += size;
    }
    ASSERT_EQ(pieces.count(), expected) << ::testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace vesk
