/*
 * Checks that a colour code of ESC, "[", one or two characters and "m" is stripped, and that
 * longer or unfinished ones stay. A table fixes single cases; then StripTheLongWay gives the
 * expected text for random inputs, and the functions that work without a full strip are held
 * against it.
 */
#include "filter/colour_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/test_random.h"

namespace vesk {
namespace {

TEST(StripColourCodesTest, RemovesOnlyShortSequences) {
  const struct {
    std::string text;
    std::string plain;
  } cases[] = {
      {"\x1b[0mhi", "hi"},
      {"\x1b[32mhi", "hi"},
      {"\x1b[1mhi\x1b[0m", "hi"},
      {"\x1b[1;32mhi", "\x1b[1;32mhi"},  // two parameters stay, whole
      {"\x1b[123mhi", "\x1b[123mhi"},
      {"a\x1b[mb", "a\x1b[mb"},
      {"a\x1b[xxmb", "ab"},  // whatever stands between "[" and "m"
      {"\x1bx", "\x1bx"},
      {"end\x1b[", "end\x1b["},
      {"end\x1b[0", "end\x1b[0"},
      {"\x1b[0m", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StripColourCodes(c.text), c.plain) << testing::PrintToString(c.text);
  }
}

// The walk over the text, character by character.
std::string StripTheLongWay(const std::string& text) {
  std::string plain;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 2, "\x1b[") == 0) {
      // The shorter form is tried first: in ESC "[1mm" the first "m" ends the code and the second
      // stays as text.
      if (i + 3 < text.size() && text[i + 3] == 'm') {
        i += 4;
      } else if (i + 4 < text.size() && text[i + 4] == 'm') {
        i += 5;
      } else {
        // Only these two characters are passed, so a code right behind them is still found: ESC
        // "[" ESC "[0m" gives ESC "[".
        plain += text.substr(i, 2);
        i += 2;
      }
    } else {
      plain += text[i];
      i += 1;
    }
  }
  return plain;
}

TEST(StripColourCodesTest, AgreesWithTheLongWayOnRandomTexts) {
  const std::vector<std::string> pieces = {"\x1b", "[", "m", "0", "1;", "32", "hi", " ", "\x1b[0m"};
  std::string scratch;  // reused, so that a longer earlier line stands behind a shorter one
  TestRandom random(31);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const std::size_t count = random.Next() % 10;
    for (std::size_t i = 0; i < count; ++i) text += pieces[random.Next() % pieces.size()];
    const std::string expected = StripTheLongWay(text);
    ASSERT_EQ(StripColourCodes(text), expected) << testing::PrintToString(text);
    ASSERT_EQ(StripColourCodesView(text, scratch), expected) << testing::PrintToString(text);
    ASSERT_EQ(PlainStartsVisible(text), !expected.empty() && expected.front() != ' ')
        << testing::PrintToString(text);
    // What the filter judges a coloured line by without stripping it.
    const std::string_view without_reset = WithoutFinalReset(text);
    // The cut may take away only what stripping would remove, so both texts must strip to the same
    // result.
    ASSERT_EQ(StripTheLongWay(std::string(without_reset)), expected)
        << testing::PrintToString(text);
    ASSERT_EQ(StripTheLongWay(std::string(WithoutLeadingColour(text))), expected)
        << testing::PrintToString(text);
    // Checked one way only: a yes promises that the last two raw characters also end the stripped
    // text, while a no is not tested. The minimum keeps the subtraction from wrapping on shorter
    // texts.
    if (EndsAsPlain(without_reset)) {
      const std::string_view end = without_reset.substr(
          without_reset.size() - std::min<std::size_t>(2, without_reset.size()));
      ASSERT_TRUE(expected.ends_with(end)) << testing::PrintToString(text);
    }
  }
}

}  // namespace
}  // namespace vesk
