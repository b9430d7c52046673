/*
 * Drives the line filter through its three ways in: a block that ends in a prompt, a tail whose
 * prompt has not come yet, and text that a release gives out. The tests share a fixture with a
 * session slot, a capture buffer and a fake time stamp source. Settings and the since-prompt flags
 * go into the slot before the call; the remaining text, the output, the captures and what an
 * observer was told are checked after it.
 */
#include "filter/line_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

using namespace std::string_literals;

// Narrate gagged and captured, as by default; time stamps counted.
class LineFilterTest : public testing::Test {
 protected:
  SessionSlot slot_;
  std::string captured_;
  int stamps_asked_ = 0;
  // Gives the pattern back in brackets instead of a real time, so hh:nn yields [hh:nn] and the
  // expected text does not depend on the clock. The counter shows how often the filter asked.
  TimeStampSource stamp_ = [this](const std::string& pattern) {
    ++stamps_asked_;
    return "[" + pattern + "]";
  };
};

struct BlockCase {
  std::string block;
  bool visible_before = false;
  bool line_before = false;
  std::string shown;
  std::string captured;
};

void PrintTo(const BlockCase& item, std::ostream* out) {
  *out << ::testing::PrintToString(item.block);
}

// TestWithParam would bring in a second testing::Test beside the one from LineFilterTest;
// WithParamInterface adds the parameter alone.
class FilterBlockTest : public LineFilterTest, public testing::WithParamInterface<BlockCase> {};

TEST_P(FilterBlockTest, LeavesNoResidue) {
  const BlockCase& c = GetParam();
  slot_.VisibleLineSincePrompt = c.visible_before;
  slot_.LineSincePrompt = c.line_before;
  std::string block = c.block;
  FilterBlock(block, captured_, slot_, stamp_);
  EXPECT_EQ(block, c.shown);
  EXPECT_EQ(captured_, c.captured);
}

// As a rule the prompt stays if a visible line came since the last prompt, or if no line came at
// all. So a lone prompt is shown, but with line_before set and visible_before not, it is dropped,
// just as after a single gagged line. The s suffix keeps the characters after \0, where a plain
// literal would end the string.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterBlockTest,
    testing::Values(
        BlockCase{"Bob narrates 'hi'\r\n> ", false, false, "", "Bob narrates 'hi'\r\n"},
        BlockCase{"\r\nBob narrates 'hi'\r\n\r\n> ", false, false, "", "Bob narrates 'hi'\r\n"},
        BlockCase{"A room.\r\nBob narrates 'hi'\r\n\r\n> ", false, false, "A room.\r\n\r\n> ",
                  "Bob narrates 'hi'\r\n"},
        BlockCase{"> ", false, false, "> ", ""}, BlockCase{"\r\n> ", false, false, "", ""},
        BlockCase{"   \r\n> ", false, false, "", ""},
        BlockCase{"\t\r\n> ", false, false, "\t\r\n> ", ""},
        // A prompt with a bare-return mark survives the gagged lines before it.
        BlockCase{"\r\nPick\r\0-"s, false, false, "Pick\r\0-"s, ""},
        // A gagged line's colour reset stays, so its colour does not run on.
        BlockCase{"Bob narrates '\x1b[0mhi'\r\nA room.\r\n> ", false, false, "\x1b[0mA room.\r\n> ",
                  "Bob narrates '\x1b[0mhi'\r\n"},
        BlockCase{"Bob narrates '\x1b[0mhi'\r\n> ", false, false, "",
                  "Bob narrates '\x1b[0mhi'\r\n"},
        // Lines handled in an earlier chunk count for this prompt.
        BlockCase{"Bob narrates 'x'\r\n> ", true, true, "> ", "Bob narrates 'x'\r\n"},
        BlockCase{"> ", false, true, "", ""},
        // The CR after a bare return belongs to its line: nothing after it is lost.
        BlockCase{"* x\r\0\r\r\ncd\r\n> "s, false, false, "* x\r\0\r\r\ncd\r\n> "s, ""}));

// Each line asks for a stamp of its own, hence two calls; the filter puts the colon and the space
// after it.
TEST_F(LineFilterTest, StampsEachCapturedLine) {
  slot_.Settings.TimeStamp = true;
  slot_.Settings.TimeStampFormat = "hh:nn";
  std::string block = "Bob narrates 'a'\r\nAnn chats 'b'\r\n> ";
  FilterBlock(block, captured_, slot_, stamp_);
  EXPECT_EQ(captured_, "[hh:nn]: Bob narrates 'a'\r\n[hh:nn]: Ann chats 'b'\r\n");
  EXPECT_EQ(stamps_asked_, 2);
  EXPECT_EQ(block, "");
}

TEST_F(LineFilterTest, CaptureOnlyLinesStayVisible) {
  // The first switch captures, the second gags.
  slot_.Settings.Switches(Channel::Say) = {true, false};
  std::string block = "Bob says 'hi'\r\n> ";
  FilterBlock(block, captured_, slot_, stamp_);
  EXPECT_EQ(block, "Bob says 'hi'\r\n> ");
  EXPECT_EQ(captured_, "Bob says 'hi'\r\n");
  EXPECT_TRUE(slot_.VisibleLineSincePrompt);
}

struct TailCase {
  std::string tail;
  bool visible_before = false;
  std::string shown;
  std::string left;
};

void PrintTo(const TailCase& item, std::ostream* out) {
  *out << ::testing::PrintToString(item.tail);
}

class FilterTailTest : public LineFilterTest, public testing::WithParamInterface<TailCase> {};

// The output starts out filled, so a filter that replaced it instead of appending would fail.
TEST_P(FilterTailTest, HoldsBackWhatMustWait) {
  const TailCase& c = GetParam();
  slot_.VisibleLineSincePrompt = c.visible_before;
  std::string tail = c.tail;
  std::string output = "before|";
  FilterTail(tail, captured_, slot_, output, stamp_);
  EXPECT_EQ(output, "before|" + c.shown);
  EXPECT_EQ(tail, c.left);
}

// A waiting empty line also stops the lines behind it: in the fourth case x is complete, yet stays
// in the tail behind the colour codes. In the second case Bob's words are shown first, which lets
// the empty line after them out at once.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterTailTest,
    testing::Values(
        // An empty line waits while nothing visible came since the prompt.
        TailCase{"Bob narrates 'x'\r\n\r\nBob says 'y'\r\n", false, "", "\r\nBob says 'y'\r\n"},
        TailCase{"Bob says 'y'\r\n\r\nthird\r\n", false, "Bob says 'y'\r\n\r\n", "third\r\n"},
        TailCase{"\r\nx\r\n", true, "\r\n", "x\r\n"},
        // A line of colour codes alone is empty once stripped; blanks are not.
        TailCase{"\x1b[0m\r\nx\r\ny", false, "", "\x1b[0m\r\nx\r\ny"},
        TailCase{"  \r\nx\r\ny", false, "  \r\nx\r\n", "y"},
        // The last line of the text is never complete.
        TailCase{"Bob narrates 'x'\r\n", false, "", "Bob narrates 'x'\r\n"},
        TailCase{"", false, "", ""}));

// Unlike FilterTail, AppendReleased takes the line that ends the text as complete, so the last one
// is given out too. The empty line in front is kept because room, further on, is visible.
TEST_F(LineFilterTest, ReleaseHandlesEveryCompleteLine) {
  std::string captured;
  std::string plain;
  std::string output;
  LineFilter filter(slot_, captured, plain, stamp_);
  filter.AppendReleased("\r\nBob narrates 'x'\r\nroom\r\nunfinished\r\n", output);
  EXPECT_EQ(output, "\r\nroom\r\nunfinished\r\n");
  EXPECT_EQ(captured, "Bob narrates 'x'\r\n");
}

// Records what the filter tells of each captured line.
class RecordingObserver final : public CaptureObserver {
 public:
  struct Told {
    std::int32_t session = 0;
    Channel channel = Channel::Tell;
    std::string stamp;
    std::string line;
    bool operator==(const Told&) const = default;
  };
  void LineCaptured(std::int32_t session_key, Channel channel, std::string_view stamp,
                    std::string_view line) override {
    told.push_back({session_key, channel, std::string(stamp), std::string(line)});
  }
  std::vector<Told> told;
};

void PrintTo(const RecordingObserver::Told& item, std::ostream* out) {
  *out << item.session << " " << ChannelName(item.channel) << " "
       << ::testing::PrintToString(item.stamp + item.line);
}

// Seven lines go in and four records come out. The first and last plain lines belong to no
// channel, and You say 'c' is gagged but not captured, so the observer hears of none of them. The
// colour codes in Ann's line reach it unstripped.
TEST_F(LineFilterTest, TellsTheObserverEachCapturedLineWithItsChannel) {
  for (const Channel channel : kAllChannels) slot_.Settings.Switches(channel) = {true, false};
  slot_.Settings.Switches(Channel::Say) = {false, true};  // gagged, not captured
  slot_.Settings.TimeStamp = true;
  slot_.Settings.TimeStampFormat = "hh";
  slot_.SessionKey = 7;
  RecordingObserver observer;
  std::string plain;
  std::string output;
  LineFilter filter(slot_, captured_, plain, stamp_, &observer);
  filter.AppendReleased(
      "Bob narrates 'a'\r\nA room.\r\nAnn chats '\x1b[32mb\x1b[0m'\r\nYou say 'c'\r\n"
      "Cid tells you 'd'\r\nA rat squeaks 'e'\r\nend\r\n",
      output);
  const std::vector<RecordingObserver::Told> expected = {
      {7, Channel::Narrate, "[hh]: ", "Bob narrates 'a'"},
      {7, Channel::Chat, "[hh]: ", "Ann chats '\x1b[32mb\x1b[0m'"},
      {7, Channel::Tell, "[hh]: ", "Cid tells you 'd'"},
      {7, Channel::Specials, "[hh]: ", "A rat squeaks 'e'"},
  };
  EXPECT_EQ(observer.told, expected);
  // What the observer was told is what the capture window gets.
  std::string joined;
  // The observer gets stamp and line apart and without a line end; joined with \r\n they must
  // equal the capture text.
  for (const RecordingObserver::Told& told : observer.told) {
    joined += told.stamp + told.line + "\r\n";
  }
  EXPECT_EQ(captured_, joined);
}

TEST_F(LineFilterTest, GivesTheObserverNoStampWhenLinesAreNotStamped) {
  RecordingObserver observer;
  std::string plain;
  std::string output;
  LineFilter(slot_, captured_, plain, stamp_, &observer)
      .AppendReleased("Bob narrates 'a'\r\nend\r\n", output);
  // Stops the test here on a wrong count, since told[0] below would read past the end of an empty
  // list.
  ASSERT_EQ(observer.told.size(), 1U);
  EXPECT_EQ(observer.told[0].stamp, "");
  EXPECT_EQ(stamps_asked_, 0);
}

}  // namespace
}  // namespace vesk
