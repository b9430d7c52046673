#include "filter/prompt_block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

using namespace std::string_literals;

struct BlockCase {
  std::string text;
  std::vector<std::string> blocks;  // every block taken, in order
  std::string left;                 // the text once no block is left
};

void PrintTo(const BlockCase& c, std::ostream* out) { *out << testing::PrintToString(c.text); }

class NextPromptBlockTest : public testing::TestWithParam<BlockCase> {};

TEST_P(NextPromptBlockTest, CutsTheTextAtPrompts) {
  std::string text = GetParam().text;
  std::string block = "stale";
  std::vector<std::string> blocks;
  while (NextPromptBlock(text, block)) blocks.push_back(block);
  EXPECT_EQ(blocks, GetParam().blocks);
  EXPECT_EQ(text, GetParam().left);
  EXPECT_EQ(block, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NextPromptBlockTest,
    testing::Values(BlockCase{"a\r\nb\r\n* HP:ok > ", {"a\r\nb\r\n* HP:ok > "}, ""},
                    // What follows a prompt on its line becomes a line of its own.
                    BlockCase{"* HP:ok > You hit.\r\nx", {"* HP:ok > "}, "You hit.\r\nx"},
                    BlockCase{"a\r\n> b\r\n> ", {"a\r\n> ", "b\r\n> "}, ""},
                    // Every line end comes out as CR LF.
                    BlockCase{"a\nb\rc\n\rd\r\n> ", {"a\r\nb\r\nc\r\nd\r\n> "}, ""},
                    // LF CR LF: a line, then an empty line.
                    BlockCase{"a\n\r\nb\r\n> ", {"a\r\n\r\nb\r\n> "}, ""},
                    // LF CR LF CR: a line, then an empty line ended by LF CR.
                    BlockCase{"a\n\r\n\rb\r\n> ", {"a\r\n\r\nb\r\n> "}, ""},
                    // A bare return stays inside its line.
                    BlockCase{"a\r\0b\r\n> "s, {"a\r\0b\r\n> "s}, ""},
                    // A CR after a bare return joins the line, which then ends there.
                    BlockCase{"* x\r\0\rcd\r\n> "s, {"* x\r\0\r\r\ncd\r\n> "s}, ""},
                    BlockCase{"x\r\0\ry\r\n> "s, {"x\r\0"s, "\r\n\r\ny\r\n> "}, ""},
                    // The unfinished rest may hold the prompt.
                    BlockCase{"room\r\n> ", {"room\r\n> "}, ""},
                    BlockCase{"room\r\n* HP:ok > more", {"room\r\n* HP:ok > "}, "more"},
                    // No prompt: the lines go back, normalised, with the unfinished rest.
                    BlockCase{"a\nb", {}, "a\r\nb"}, BlockCase{"a\r\nb\r\n", {}, "a\r\nb\r\n"},
                    BlockCase{"> x\n", {"> "}, "x\n"}, BlockCase{"", {}, ""}));

TEST(WorkingTextTest, PutsAPromptLineRestBackInPlace) {
  std::string storage = "held\r\n> say hi\nnext";
  WorkingText text(storage);
  std::string block;
  ASSERT_TRUE(NextPromptBlock(text, block));
  EXPECT_EQ(block, "held\r\n> ");
  EXPECT_EQ(text.rest(), "say hi\r\nnext");
  EXPECT_FALSE(NextPromptBlock(text, block));
  EXPECT_EQ(text.rest(), "say hi\r\nnext");
}

}  // namespace
}  // namespace vesk
