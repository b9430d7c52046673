/*
 * Checks the debug buffer's records, a letter tag around escaped text, and its bound, which drops
 * the oldest characters.
 */
#include "plugin/debug_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace vesk {
namespace {

TEST(AppendDebugTextTest, EscapesAmpersandsFirst) {
  const struct {
    std::string text;
    std::string record;
  } cases[] = {
      {"a<b&c>", "<m>a&lt;b&amp;c></m>"},
      {"&lt;", "<m>&amp;lt;</m>"},
      {"", "<m></m>"},
      {"\r\n\x1b[0m\x01", "<m>\r\n\x1b[0m\x01</m>"},
  };
  for (const auto& c : cases) {
    std::string buffer;
    AppendDebugText(buffer, 'm', c.text);
    EXPECT_EQ(buffer, c.record);
  }
}

// The 6000 characters and the 4 of the closing tag are cut to the last 5120, which leaves 5116 of
// x and no opening tag.
TEST(AppendDebugTextTest, KeepsTheLastCharacters) {
  std::string buffer = "<u>old</u>";
  AppendDebugText(buffer, 'm', std::string(6000, 'x'));
  ASSERT_EQ(buffer.size(), kDebugTextLimit);
  EXPECT_EQ(buffer, std::string(5116, 'x') + "</m>");
  AppendDebugText(buffer, 'u', "");
  EXPECT_EQ(buffer.size(), kDebugTextLimit);
  EXPECT_TRUE(buffer.ends_with("x</m><u></u>"));
}

}  // namespace
}  // namespace vesk
