#include "filter/colour_codes.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vesk
