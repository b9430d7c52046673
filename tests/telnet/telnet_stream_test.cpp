// The parser of one side of a connection gives the same events however the
// stream is cut, compressed parts, their ends and restarts included, and
// never more than one step of inflated text at a time.
#include "telnet/telnet_stream.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "deflated.h"

namespace vesk {
namespace {

// Each event as a line of text; adjacent text is joined, as a cut stream
// gives the same text in more pieces.
class EventLog {
 public:
  // Text bytes are copied onto the last line when that line is text too, so pieces "he" and "llo"
  // log the same single line as "hello". An event of another kind in between starts a new text
  // line, which keeps the order of text and commands visible.
  void Add(const TelnetEvent& event) {
    if (event.kind == TelnetEvent::Kind::Text) {
      if (lines_.empty() || !lines_.back().starts_with("text ")) lines_.emplace_back("text ");
      lines_.back().append(event.bytes);
      return;
    }
    switch (event.kind) {
      case TelnetEvent::Kind::Command:
        lines_.push_back("command " + std::to_string(event.command));
        break;
      case TelnetEvent::Kind::Negotiation:
        lines_.push_back("negotiation " + std::to_string(event.command) + " " +
                         std::to_string(event.option));
        break;
      case TelnetEvent::Kind::Subnegotiation:
        // An empty payload leaves the trailing space, so option 86 with no bytes logs as "sub 86
        // ".
        lines_.push_back("sub " + std::to_string(event.option) + " " + std::string(event.bytes));
        break;
      case TelnetEvent::Kind::CompressionStarted:
        lines_.emplace_back("compress on");
        break;
      case TelnetEvent::Kind::CompressionEnded:
        lines_.emplace_back("compress off");
        break;
      case TelnetEvent::Kind::Warning:
        lines_.emplace_back("warning");
        break;
      case TelnetEvent::Kind::Error:
        lines_.emplace_back("error");
        break;
      // Text has returned above. The label is here so that the switch names each kind without a
      // default, which lets a compiler warn when a kind is added.
      case TelnetEvent::Kind::Text:
        break;
    }
  }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

// What TelnetStream gives for `stream` cut at each of `cuts`, every step of
// it read.
std::vector<std::string> StreamEvents(const std::string& stream,
                                      const std::vector<std::size_t>& cuts, bool accept) {
  EventLog log;
  TelnetStream parser([&log](const TelnetEvent& event) { log.Add(event); });
  // Acceptance has to be set before the first byte goes in, since a stream may start compression
  // at once.
  if (accept) parser.AcceptCompression();
  std::size_t from = 0;
  // Feeds the bytes from `from` up to `to`, then calls Continue until nothing is pending, so that
  // each piece is read out before the next arrives.
  const auto receive = [&](std::size_t to) {
    parser.Receive(std::string_view(stream).substr(from, to - from));
    while (parser.pending()) parser.Continue();
    from = to;
  };
  // Cuts must ascend and stay within the stream, because `to - from` is unsigned and would wrap.
  // For ten bytes and cuts {3, 4} the pieces are 0-2, 3 and 4-9, the last one from the call after
  // the loop.
  for (const std::size_t cut : cuts) receive(cut);
  receive(stream.size());
  return log.lines();
}

struct StreamCase {
  const char* name;
  std::string stream;
  std::vector<std::string> events;
  bool accept = true;  // whether the side accepts compression
};

// GoogleTest finds this by the parameter's namespace and prints the name in place of the raw
// stream, which may hold control bytes and 20000 letters.
void PrintTo(const StreamCase& stream_case, std::ostream* out) { *out << stream_case.name; }

class TelnetStreamTest : public testing::TestWithParam<StreamCase> {};

TEST_P(TelnetStreamTest, GivesTheSameEventsHoweverTheStreamIsCut) {
  const StreamCase& item = GetParam();
  // The uncut stream is checked against the table first, so a failure here means the events are
  // wrong even without a cut.
  EXPECT_EQ(StreamEvents(item.stream, {}, item.accept), item.events);
  // In two pieces at every place (at a stride for a long stream), in three
  // around every place, and one byte at a time.
  const std::size_t stride = item.stream.size() / 300 + 1;
  // Both pieces are never empty, as the split runs from 1 to below the size. The large
  // subnegotiation is 20018 bytes long, which gives a stride of 67 and about 300 splits; a stream
  // under 300 bytes is split at every place.
  for (std::size_t split = 1; split < item.stream.size(); split += stride) {
    EXPECT_EQ(StreamEvents(item.stream, {split}, item.accept), item.events) << "split at " << split;
    // The byte at `split` arrives alone here, which catches state lost between an IAC and what
    // follows it. The check on the size keeps the third piece from being empty.
    if (split + 1 < item.stream.size()) {
      EXPECT_EQ(StreamEvents(item.stream, {split, split + 1}, item.accept), item.events)
          << "byte " << split << " alone";
    }
  }
  // Cuts at 1 up to size - 1 make each piece one byte. The bound keeps the long stream out, where
  // this would add some 20000 calls.
  if (item.stream.size() < 2000) {
    std::vector<std::size_t> every;
    for (std::size_t at = 1; at < item.stream.size(); ++at) every.push_back(at);
    EXPECT_EQ(StreamEvents(item.stream, every, item.accept), item.events) << "one byte at a time";
  }
}

// These are strings, not literals, so that the table can join them with +. Option byte 0x56 is the
// 86 seen in the expected "negotiation 251 86".
const std::string kGa = "\xFF\xF9";
const std::string kWillCompress = "\xFF\xFB\x56";
const std::string kStartCompress = "\xFF\xFA\x56\xFF\xF0";
const std::string kLargePayload(20000, 'p');
// The length is given because the text holds NULs: 5 for "hello", 6 for the bytes between and 5
// for "world". Without it the string would stop after 8 bytes, before the first NUL.
const std::string kBrokenByNul("hello\xFF\xFA\x27\x00\xFF\x00world", 16);

// Some literals are split before "after" because a hex escape takes every hex digit that follows,
// so \xEF and an "a" in one literal would be read as a single escape. An IAC with a command inside
// a subnegotiation drops the payload with a warning and still gives the command, while an IAC
// before a NUL stays in the payload. Nothing follows an error, not even for the command sent after
// the broken data.
INSTANTIATE_TEST_SUITE_P(
    Streams, TelnetStreamTest,
    testing::Values(
        StreamCase{"TextOnly",
                   "You see a lantern.\r\nAnn chats 'hi'\r\n> ",
                   {"text You see a lantern.\r\nAnn chats 'hi'\r\n> "}},
        StreamCase{
            "CommandsBetweenText",
            "> a\r\n> " + kGa + "b \xFF\xFF c\xFF\xFB\x01pass: \xFF\xFC\x01\r\n\xFF\xEF" + "after",
            {"text > a\r\n> ", "command 249", "text b \xFF c", "negotiation 251 1",
             "text pass: ", "negotiation 252 1", "text \r\n", "command 239", "text after"}},
        StreamCase{"CommandsFirstAndLast",
                   kGa + "\xFF\xFD\x1F" + "text" + kGa,
                   {"command 249", "negotiation 253 31", "text text", "command 249"}},
        StreamCase{"Subnegotiations",
                   "x\xFF\xFA\xC9"
                   "Char {\"a\": \"\xFF\xFF\"}\xFF\xF0"
                   "y\xFF\xFA\x46\x01NAME\x02Korvath\xFF\xF0z",
                   {"text x", "sub 201 Char {\"a\": \"\xFF\"}", "text y",
                    "sub 70 \x01NAME\x02Korvath", "text z"}},
        StreamCase{"AnEscapedIacAtTheEnd", "text \xFF\xFF", {"text text \xFF"}},
        StreamCase{"AnUnescapedIacIsText",
                   std::string("caf\xFF\r\n\xFF\x00!", 9),
                   {std::string("text caf\xFF\r\n\xFF\x00!", 14)}},
        StreamCase{"ALargeSubnegotiationPassesWhole",
                   "before\xFF\xFA\xC9" + kLargePayload + "\xFF\xF0" + "after\r\n",
                   {"text before", "sub 201 " + kLargePayload, "text after\r\n"}},
        StreamCase{"ASubnegotiationBrokenByACommand",
                   std::string("a\xFF\xFA\x18xterm\xFF\xF9") + "b",
                   {"text a", "warning", "command 249", "text b"}},
        StreamCase{"ASubnegotiationBrokenByNulInCompressedText",
                   kWillCompress + kStartCompress + Deflated(kBrokenByNul + "\xFF\xF0" + "after"),
                   {"negotiation 251 86", "compress on", "text hello",
                    "sub 39 " + std::string("\x00\xFF\x00world", 8), "text after"}},
        StreamCase{"CompressedAfterText",
                   kWillCompress + "> a\r\n" + kStartCompress +
                       Deflated("b\r\n" + kGa + "Ann chats 'hi'\r\n\xFF\xFF> " + kGa),
                   {"negotiation 251 86", "text > a\r\n", "compress on", "text b\r\n",
                    "command 249", "text Ann chats 'hi'\r\n\xFF> ", "command 249"}},
        StreamCase{"PlainTextAfterTheCompressedStreamEnds",
                   kStartCompress + DeflatedToEnd("inside\r\n") + "outside\r\n> ",
                   {"compress on", "text inside\r\n", "compress off", "text outside\r\n> "}},
        StreamCase{"AnEndAndARestartInOneWrite",
                   kStartCompress + DeflatedToEnd("before the reboot\r\n") + kStartCompress +
                       Deflated("after the reboot\r\n> "),
                   {"compress on", "text before the reboot\r\n", "compress off", "compress on",
                    "text after the reboot\r\n> "}},
        StreamCase{"CompressionNotAcceptedIsASubnegotiation",
                   "a" + kStartCompress + "b",
                   {"text a", "sub 86 ", "text b"},
                   false},
        StreamCase{"ABrokenCompressedStream",
                   "a" + kStartCompress + "this is not deflated" + kGa,
                   {"text a", "compress on", "error"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TelnetStreamLimitTest, ASubnegotiationOverTheBoundIsDroppedAndTheRestRead) {
  EventLog log;
  TelnetStream parser([&log](const TelnetEvent& event) { log.Add(event); });
  parser.Receive("a\xFF\xFA\xC9");
  const std::string block(std::size_t{1} << 16, 'p');
  // The test is on what was sent before the block, so the total ends above the bound whatever its
  // value. Were the bound exactly one block, two would be sent.
  for (std::size_t sent = 0; sent <= kMaxSubnegotiation; sent += block.size()) {
    parser.Receive(block);
  }
  // The closing IAC SE must still be recognised after the drop, or "z" would be lost with the
  // payload. One warning is expected however many blocks went over.
  parser.Receive("\xFF\xF0z");
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"text a", "warning", "text z"}));
}

TEST(TelnetStreamLimitTest, InflatesOneStepAtATime) {
  // A few kilobytes that inflate to 16 MiB of empty lines, then plain text.
  const std::size_t inflated = std::size_t{16} << 20;
  std::string lines;
  for (std::size_t at = 0; at < inflated; at += 2) lines += "\r\n";
  const std::string stream = kStartCompress + DeflatedToEnd(lines) + "after";
  // Under 64 KiB for 16 MiB means a ratio above 256 to 1, so a small input alone can't keep the
  // output of a step small.
  ASSERT_LT(stream.size(), 64U * 1024);
  std::size_t text = 0;
  std::size_t largest_step = 0;
  std::size_t step_text = 0;
  bool ended = false;
  // The callback adds up the text of one Receive or Continue call, and the loop below resets the
  // sum between calls.
  TelnetStream parser([&](const TelnetEvent& event) {
    if (event.kind == TelnetEvent::Kind::Text) step_text += event.bytes.size();
    if (event.kind == TelnetEvent::Kind::CompressionEnded) ended = true;
  });
  parser.AcceptCompression();
  parser.Receive(stream);
  std::size_t steps = 1;
  for (;;) {
    // The sum is taken before pending() is asked, so the text of the last step counts too. Receive
    // was the first step, which is why the count starts at 1.
    largest_step = std::max(largest_step, step_text);
    text += step_text;
    step_text = 0;
    if (!parser.pending()) break;
    parser.Continue();
    ++steps;
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(text, inflated + 5);
  // The 5 is for "after", plain text that may come in the same step as the last inflated bytes.
  EXPECT_LE(largest_step, kInflateStep + 5);
  // With at most kInflateStep bytes a step, fewer calls could not give all the text. Were a step
  // 64 KiB, this would ask for at least 256.
  EXPECT_GE(steps, inflated / kInflateStep);
}

TEST(TelnetStreamLimitTest, BytesReceivedWhilePendingComeAfterWhatWaits) {
  std::string lines(std::size_t{1} << 20, 'x');
  const std::string stream = kStartCompress + DeflatedToEnd(lines);
  std::string text;
  TelnetStream parser([&](const TelnetEvent& event) {
    if (event.kind == TelnetEvent::Kind::Text) text += event.bytes;
  });
  parser.AcceptCompression();
  parser.Receive(stream);
  // Without waiting output the next Receive would prove nothing about order, so the test stops
  // here if one step was enough for the 1 MiB.
  ASSERT_TRUE(parser.pending());
  // These bytes lie past the end of the compressed stream, so they are plain text and must come
  // out only after the last "x".
  parser.Receive("after");
  while (parser.pending()) parser.Continue();
  EXPECT_EQ(text, lines + "after");
}

}  // namespace
}  // namespace vesk
