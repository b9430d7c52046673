#include "telnet/command_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

struct EndCase {
  const char* name;
  std::string output;
  std::string held;
  std::size_t end;
};
void PrintTo(const EndCase& item, std::ostream* out) { *out << item.name; }

class EndOfHeldTextTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndOfHeldTextTest, FindsWhereTheHeldTextEnded) {
  EXPECT_EQ(EndOfHeldText(GetParam().output, GetParam().held), GetParam().end);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndOfHeldTextTest,
    ::testing::Values(EndCase{"AllShown", "a\r\nb\r\n> ", "a\r\nb\r\n", 6},
                      EndCase{"NothingHeld", "a\r\n", "", 0},
                      EndCase{"FirstLineGagged", "b\r\n> ", "gag\r\nb\r\n", 3},
                      EndCase{"MiddleLineGagged", "a\r\nc\r\n", "a\r\ngag\r\nc\r\n", 6},
                      EndCase{"AllGagged", "> ", "gag\r\ngag2\r\n", 0},
                      EndCase{"UnfinishedLineCompleted", "partial line\r\n", "partial", 7},
                      EndCase{"LineEndWrittenAsCrLf", "a\r\nb\r\n", "a\n", 3},
                      EndCase{"ColourResetOfAGaggedLine", "\x1b[0mb\r\n", "gag\r\nb\r\n", 7}),
    [](const auto& info) { return std::string(info.param.name); });

// A stream as the client gets it: text pieces and commands in order.
struct Stream {
  std::string bytes;
  CommandQueue::TextSink text = [this](std::string_view piece) { bytes.append(piece); };
  CommandQueue::CommandSink command = [this](std::string_view piece) {
    bytes += "<" + std::string(piece) + ">";
  };
};

TEST(CommandQueueTest, GoesOutAtOnceWhenNothingIsHeldBack) {
  CommandQueue queue;
  Stream stream;
  queue.Add("GA", "", stream.command);
  EXPECT_EQ(stream.bytes, "<GA>");
  EXPECT_TRUE(queue.empty());
}

TEST(CommandQueueTest, WaitsForTheHeldTextAndGoesAfterWhatBecameOfIt) {
  CommandQueue queue;
  Stream stream;
  // "a\r\n" is held back when the command comes; the next text settles it.
  queue.Add("NOP", "a\r\n", stream.command);
  EXPECT_EQ(stream.bytes, "");
  queue.Release("a\r\n", 3, "b\r\n", stream.text, stream.command);
  EXPECT_EQ(stream.bytes, "a\r\n<NOP>");
  EXPECT_TRUE(queue.empty());
}

TEST(CommandQueueTest, StaysWhileTextBeforeItIsStillHeld) {
  CommandQueue queue;
  Stream stream;
  queue.Add("X", "a\r\nb\r\n", stream.command);
  // Only "a" is decided; "b" (before the command) and "c" (after) wait.
  queue.Release("a\r\n", 3, "b\r\nc\r\n", stream.text, stream.command);
  EXPECT_EQ(stream.bytes, "a\r\n");
  queue.Release("b\r\nc\r\n> ", 2, "", stream.text, stream.command);
  EXPECT_EQ(stream.bytes, "a\r\nb\r\n<X>c\r\n> ");
}

TEST(CommandQueueTest, KeepsTheOrderOfCommandsThatWaitForDifferentText) {
  CommandQueue queue;
  Stream stream;
  queue.Add("1", "a\r\n", stream.command);
  queue.Add("2", "a\r\n", stream.command);  // nothing came between the two
  queue.Release("", 3, "a\r\nb\r\n", stream.text, stream.command);
  queue.Add("3", "a\r\nb\r\n", stream.command);
  queue.Release("a\r\nb\r\nc\r\n", 3, "", stream.text, stream.command);
  EXPECT_EQ(stream.bytes, "a\r\n<12>b\r\n<3>c\r\n");
}

TEST(CommandQueueTest, FlushSendsEveryWaitingCommand) {
  CommandQueue queue;
  Stream stream;
  queue.Add("1", "a", stream.command);
  queue.Release("", 1, "ab", stream.text, stream.command);
  queue.Add("2", "ab", stream.command);
  queue.Flush(stream.command);
  EXPECT_EQ(stream.bytes, "<1><2>");
  EXPECT_TRUE(queue.empty());
}

TEST(CommandQueueTest, AFloodOfCommandsBehindHeldTextBacksUpAndGoesEarlyOnlyWhenSent) {
  CommandQueue queue;
  std::string sent;
  const CommandQueue::CommandSink sink = [&sent](std::string_view command) {
    sent.append(command);
  };
  // A game that holds a partial line back and then sends only NOPs: they
  // all wait for the same text, as one entry, the queue saying when they are
  // past the bound (its caller then reads no more).
  const std::string nop = "\xFF\xF1";
  std::string all;
  while (!queue.backed_up()) {
    queue.Add(nop, "partial", sink);
    all += nop;
  }
  EXPECT_EQ(queue.waiting_bytes(), kMaxWaitingCommandBytes + nop.size());
  EXPECT_EQ(sent, "");
  // Text that cannot be let go of: the oldest go ahead of it, the rest of
  // the flood after them, in order.
  const std::string later = "\xFF\xFB\x18";
  queue.Add(later, "partial", sink);
  all += later;
  queue.SendEarly(sink);
  EXPECT_FALSE(queue.backed_up());
  queue.Flush(sink);
  EXPECT_EQ(sent, all);
  EXPECT_EQ(queue.waiting_bytes(), 0U);
}

}  // namespace
}  // namespace vesk
