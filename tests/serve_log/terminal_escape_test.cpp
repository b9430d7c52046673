/*
 * Checks that printable ASCII stays as it is, a backslash is doubled and other bytes become \x
 * with two upper-case hex digits.
 */
#include "serve_log/terminal_escape.h"

#include <gtest/gtest.h>

#include <string>

namespace vesk {
namespace {

TEST(TerminalEscapeTest, EscapesWhatATerminalCannotShow) {
  using std::string_literals::operator""s;
  EXPECT_EQ(EscapeForTerminal("say hi ~"), "say hi ~");
  EXPECT_EQ(EscapeForTerminal("\xff\xfb\x1f"
                              "look"),
            "\\xFF\\xFB\\x1Flook");
  EXPECT_EQ(EscapeForTerminal("a\\b\tc\x7f\xe9\0"s), "a\\\\b\\x09c\\x7F\\xE9\\x00");
}

}  // namespace
}  // namespace vesk
