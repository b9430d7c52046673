// The one-pass filter of a chunk against the step-by-step road of prompt
// blocks, block filter and tail filter, on random game-like text.
#include "filter/chunk_filter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "filter/colour_codes.h"
#include "filter/held_back_release.h"
#include "support/step_by_step_road.h"
#include "support/test_random.h"

namespace vesk {
namespace {

using namespace std::string_literals;

// Pieces that meet every rule of the road: line ends of each kind, bare
// returns, prompts of each shape, channel lines, colours.
const std::array<std::string, 28> kPieces = {"\r\n",
                                             "\n",
                                             "\r",
                                             "\n\r",
                                             "\r\0"s,
                                             "\r\0-"s,
                                             "\r\0\r"s,
                                             "> ",
                                             "] ",
                                             "* HP:ok > ",
                                             "* x",
                                             " R:1 > ",
                                             "Bob narrates 'hi'",
                                             "Ann chats 'yo'",
                                             "Bob says 'x'",
                                             "\x1b[0m",
                                             "\x1b[32m",
                                             "room",
                                             " ",
                                             "'",
                                             "I51 a > ",
                                             "Please retype passphrase: ",
                                             "*",
                                             "x",
                                             "You say 'x'",
                                             "\x1b[1;31m",
                                             "m",
                                             "."};

using Outcome = RoadOutcome;

const TimeStampSource kStamp = [](const std::string& pattern) { return "<" + pattern + ">"; };

Outcome StepByStep(std::string text, SessionSlot slot) {
  return StepByStep(std::move(text), std::move(slot), kStamp);
}

// The filter's block-at-a-time forms composed as the road composes them,
// which the step-by-step road checks too.
Outcome BlockAtATime(std::string text, SessionSlot slot) {
  Outcome outcome;
  std::string block;
  while (NextPromptBlock(text, block)) {
    FilterBlock(block, outcome.captured, slot, kStamp);
    slot.VisibleLineSincePrompt = false;
    slot.LineSincePrompt = false;
    outcome.output += block;
  }
  FilterTail(text, outcome.captured, slot, outcome.output, kStamp);
  if (text.size() > kMaxHeldBackText) {
    std::string plain;
    LineFilter(slot, outcome.captured, plain, kStamp).AppendReleased(text, outcome.output);
    text.clear();
  }
  outcome.held = text;
  outcome.visible = slot.VisibleLineSincePrompt;
  outcome.line = slot.LineSincePrompt;
  return outcome;
}

Outcome OnePass(const std::string& text, SessionSlot slot) {
  Outcome outcome;
  outcome.held = text;
  WorkingText working(outcome.held);
  std::string plain;
  ChunkScratch scratch;
  HeldBackLines known;
  LineFilter filter(slot, outcome.captured, plain, kStamp);
  FilterWorkingText(working, filter, slot, outcome.output, scratch, known);
  outcome.visible = slot.VisibleLineSincePrompt;
  outcome.line = slot.LineSincePrompt;
  return outcome;
}

// The step-by-step road and the one-pass filter fed the same chunks, each
// chunk after what that road held back itself, as sessions run them.
class ChunkedRoads {
 public:
  struct Results {
    Outcome expected;  // of the step-by-step road
    Outcome actual;    // of the one-pass filter
  };

  Results Feed(const std::string& chunk) {
    Results results;
    results.expected = StepByStep(reference_held_ + chunk, reference_slot_);
    reference_held_ = results.expected.held;
    reference_slot_.VisibleLineSincePrompt = results.expected.visible;
    reference_slot_.LineSincePrompt = results.expected.line;

    Outcome& actual = results.actual;
    held_ += chunk;
    WorkingText working(held_);
    LineFilter filter(slot_, actual.captured, plain_, kStamp);
    FilterWorkingText(working, filter, slot_, actual.output, scratch_, known_);
    actual.held = held_;
    actual.visible = slot_.VisibleLineSincePrompt;
    actual.line = slot_.LineSincePrompt;
    return results;
  }

  // The release of what both roads hold back, as a host that sees the game
  // pause or end asks for it; the one-pass road's next chunk cuts what is
  // left afresh.
  Results Release(ReleaseKind kind) {
    Results results;
    results.expected = StepByStepRelease(kind, reference_held_, reference_slot_, kStamp);
    reference_held_ = results.expected.held;
    reference_slot_.VisibleLineSincePrompt = results.expected.visible;
    reference_slot_.LineSincePrompt = results.expected.line;

    Outcome& actual = results.actual;
    LineFilter filter(slot_, actual.captured, plain_, kStamp);
    ReleaseHeldBackText(kind, held_, filter, slot_, actual.output);
    known_.clear();
    actual.held = held_;
    actual.visible = slot_.VisibleLineSincePrompt;
    actual.line = slot_.LineSincePrompt;
    return results;
  }

  const HeldBackLines& known() const { return known_; }
  const std::string& held() const { return held_; }

 private:
  SessionSlot reference_slot_;
  std::string reference_held_;
  SessionSlot slot_;
  std::string held_;
  HeldBackLines known_;
  ChunkScratch scratch_;
  std::string plain_;
};

TEST(FilterWorkingTextTest, AgreesWithTheStepByStepRoad) {
  TestRandom random(12345);
  for (int round = 0; round < 4000; ++round) {
    std::string text;
    const std::size_t pieces = random.Next() % 40;
    for (std::size_t i = 0; i < pieces; ++i) text += kPieces[random.Next() % kPieces.size()];
    SessionSlot slot;
    slot.Settings.TimeStamp = random.Next() % 2 == 0;
    slot.Settings.Switches(Channel::Say) = {random.Next() % 2 == 0, random.Next() % 2 == 0};
    slot.VisibleLineSincePrompt = random.Next() % 2 == 0;
    slot.LineSincePrompt = random.Next() % 2 == 0;
    const Outcome expected = StepByStep(text, slot);
    ASSERT_EQ(OnePass(text, slot), expected) << testing::PrintToString(text);
    ASSERT_EQ(BlockAtATime(text, slot), expected) << testing::PrintToString(text);
  }
}

TEST(FilterWorkingTextTest, HeldBackLinesNeedNotBeCutAgain) {
  TestRandom random(777);
  for (int round = 0; round < 1500; ++round) {
    ChunkedRoads roads;
    for (int chunk_number = 0; chunk_number < 6; ++chunk_number) {
      std::string chunk;
      const std::size_t pieces = random.Next() % 12;
      for (std::size_t i = 0; i < pieces; ++i) chunk += kPieces[random.Next() % kPieces.size()];
      const auto [expected, actual] = roads.Feed(chunk);
      ASSERT_EQ(actual, expected) << testing::PrintToString(chunk);
    }
  }
}

// What a release leaves, whatever was held: nothing at the end; after a
// long pause only lines that show nothing but blanks, which wait for what
// follows them.
void CheckWhatAReleaseLeaves(ReleaseKind kind, const std::string& held) {
  if (kind == ReleaseKind::kEnd) {
    ASSERT_EQ(held, "");
  } else if (kind == ReleaseKind::kLongPause) {
    const std::string plain = StripColourCodes(held);
    ASSERT_EQ(plain.find_first_not_of(" \r\n"), std::string::npos) << testing::PrintToString(held);
  }
}

TEST(FilterWorkingTextTest, AgreesWithTheStepByStepRoadAcrossReleases) {
  TestRandom random(4242);
  for (int round = 0; round < 1500; ++round) {
    ChunkedRoads roads;
    for (int step = 0; step < 10; ++step) {
      if (random.Next() % 3 == 0) {
        const auto kind = static_cast<ReleaseKind>(random.Next() % kReleaseKindNames.size());
        const auto [expected, actual] = roads.Release(kind);
        ASSERT_EQ(actual, expected) << ReleaseKindName(kind);
        CheckWhatAReleaseLeaves(kind, actual.held);
        continue;
      }
      std::string chunk;
      const std::size_t pieces = random.Next() % 12;
      for (std::size_t i = 0; i < pieces; ++i) chunk += kPieces[random.Next() % kPieces.size()];
      const auto [expected, actual] = roads.Feed(chunk);
      ASSERT_EQ(actual, expected) << testing::PrintToString(chunk);
    }
  }
}

// Text a hostile or broken game may send, which puts prompt after prompt,
// bare return after bare return or colour code after colour code into the
// text: a front, then a piece many times, then an end.
struct FloodCase {
  std::string front;
  std::string piece;
  std::string end;
};

const FloodCase kFloods[] = {
    {"> ", "\r\0"s, ""},
    {"> ", "\r\0"s, "\r\n"},
    {"", "> ", ""},
    {"", "> ] ", "x\r\nroom\r\n"},
    {"> ", "\r\0\r"s, ""},
    {"> ", "\r\0-"s, "\r\n"},
    {"", "\r\0 x"s, "\r\n> "},
    {"> ", "I1\r\0-"s, "\r\n"},
    {"> ", "I12"s, "\r\0-\r\n"s},
    {"> ", "* a > "s, "\r\n"},
    {"> \r\n", "\x1b", "\r\n"},
    {"> ", "\x1b[", "Bob says 'x'\r\n"},
    {"> \r\n", "a\r\0b\r\n"s, ""},
    {"> \r\n", "\r\0\r\n"s, "x"},
    {"> ", "\n\r", "> "},
};

// A session with the Say channel's switches `say`, after a line since the
// last prompt, visible or not.
SessionSlot SlotAfterALine(ChannelSwitches say, bool visible) {
  SessionSlot slot;
  slot.Settings.Switches(Channel::Say) = say;
  slot.VisibleLineSincePrompt = visible;
  slot.LineSincePrompt = true;
  return slot;
}

TEST(FilterWorkingTextTest, AgreesWithTheStepByStepRoadOnFloods) {
  for (const FloodCase& flood : kFloods) {
    for (const std::size_t count : {1u, 2u, 3u, 7u, 40u, 300u}) {
      std::string text = flood.front;
      for (std::size_t i = 0; i < count; ++i) text += flood.piece;
      text += flood.end;
      for (const bool visible : {false, true}) {
        const SessionSlot slot = SlotAfterALine({true, true}, visible);
        const Outcome expected = StepByStep(text, slot);
        ASSERT_EQ(OnePass(text, slot), expected) << testing::PrintToString(text);
        ASSERT_EQ(BlockAtATime(text, slot), expected) << testing::PrintToString(text);
      }
    }
  }
}

// Coloured lines, of which the one-pass filter judges most without
// stripping them: by themselves, or by their text after the leading colour.
const std::string kColouredLines[] = {
    "\x1b[32mYou say 'a message of some length'\x1b[0m",
    "\x1b[32mYou \x1b[1msay 'a message of some length'\x1b[0m",  // a colour inside the form
    "\x1b[32mYou sa\x1b[1my 'a message of some length'\x1b[0m",
    "\x1b[32mYou say 'short'\x1b[0m",
    "\x1b[32mYou say 'hi'\x1b[1m.",  // a sequence before the full stop
    "\x1b[32mYou say 'hi'.\x1b[0m",
    "\x1b[32mYou say 'hi'\x1b[0m\x1b[0m",
    "\x1b[32mBob says 'to the farm'm\x1b[0m",
    "\x1b[32mBob says 'hi'\x1b[0",
    "\x1b[1;31mYou say 'a message of some length'\x1b[0m",  // a longer sequence stays
    "\x1b[1mYou say 'a message of some length'",
    "\x1b[32m   \x1b[0m",
    "\x1b[32m\x1b[0m",
    "\x1b[32m \x1b[1mx\x1b[0m",
    "\x1b[32m \x1b[1m'\x1b[0m",
    "x\x1b[0m'",
    "\x1b[0m'",
    "\x1b[32mroom\x1b[0m",
};

TEST(FilterWorkingTextTest, JudgesColouredLinesAsTheStepByStepRoad) {
  for (const std::string& line : kColouredLines) {
    for (const std::string& text : {"> \r\n" + line + "\r\n> ", line + "\r\nroom\r\n> "}) {
      for (const bool capture : {false, true}) {
        for (const bool gag : {false, true}) {
          for (const bool visible : {false, true}) {
            const SessionSlot slot = SlotAfterALine({capture, gag}, visible);
            const Outcome expected = StepByStep(text, slot);
            ASSERT_EQ(OnePass(text, slot), expected) << testing::PrintToString(text);
            ASSERT_EQ(BlockAtATime(text, slot), expected) << testing::PrintToString(text);
          }
        }
      }
    }
  }
}

// The same floods cut into chunks of every size up to 17, each chunk after
// what the one before held back, as the road runs them.
TEST(FilterWorkingTextTest, AgreesWithTheStepByStepRoadOnFloodsInChunks) {
  for (const FloodCase& flood : kFloods) {
    std::string text = flood.front;
    for (int i = 0; i < 60; ++i) text += flood.piece;
    text += flood.end;
    for (std::size_t chunk_size = 1; chunk_size <= 17; ++chunk_size) {
      ChunkedRoads roads;
      for (std::size_t at = 0; at < text.size(); at += chunk_size) {
        const auto [expected, actual] = roads.Feed(text.substr(at, chunk_size));
        ASSERT_EQ(actual, expected)
            << testing::PrintToString(text) << " at " << at << " in " << chunk_size;
      }
    }
  }
}

// Lines that wait after a prompt and an empty line, among them lines that
// another cut would give otherwise: lines that end in a bare return and the
// CR after it, which keep that CR and leave their CR LF as an empty line
// after them whenever they are cut again, and lines that end in a bare
// return, which take the CR of their CR LF when cut again. At the end a
// prompt decides about them.
struct WaitingCase {
  std::string front;
  std::string piece;
};

const WaitingCase kWaiting[] = {
    {"> \r\n\r\n* x\r\0\r\n"s, "A line of room text that waits.\r\n"},
    {"> \r\n\r\n"s, "* x\r\0\r\nroom\r\n"s},
    {"> \r\n\r\n"s, "* \x1b[32mx\r\0\r\n\x1b[0mroom\n"s},
    {"> \r\n\r\n"s, "* x\r\0\nroom\r\n"s},
    {"> \r\n\r\n"s, "* x\r\0\r\n\r\nS y\r\0\r\n\r* z\r\0\n\rroom\n\r"s},
    {"\r\n"s, "* x\r\0\r\n\r\n> \r\n\r\nroom\r\n"s},
};

// Fed in chunks, such lines are cut at most twice: what was held back before
// a chunk is known after it, so that the chunk after that does not cut it
// again, unless the chunk decided about it.
TEST(FilterWorkingTextTest, KnowsEveryHeldBackLineAfterOneMoreChunk) {
  for (const WaitingCase& waiting : kWaiting) {
    std::string text = waiting.front;
    while (text.size() < 600) text += waiting.piece;
    text += "> ";
    for (const std::size_t chunk_size : {3u, 64u, 1460u}) {
      ChunkedRoads roads;
      for (std::size_t at = 0; at < text.size(); at += chunk_size) {
        const std::size_t known_before = roads.known().rest_offset;
        const auto [expected, actual] = roads.Feed(text.substr(at, chunk_size));
        ASSERT_EQ(actual, expected)
            << testing::PrintToString(waiting.piece) << " at " << at << " in " << chunk_size;
        if (actual.output.empty()) {
          ASSERT_GE(roads.known().length, known_before)
              << testing::PrintToString(waiting.piece) << " at " << at << " in " << chunk_size;
        }
      }
      EXPECT_EQ(roads.held(), "");
    }
  }
}

TEST(FilterWorkingTextTest, ReleasesLongTailsAsTheStepByStepRoad) {
  std::string text = "> \r\n";
  while (text.size() <= kMaxHeldBackText) text += "Bob narrates 'x'\r\n\r\nroom\n";
  text += "rest";
  SessionSlot slot;
  const Outcome outcome = OnePass(text, slot);
  EXPECT_EQ(outcome, StepByStep(text, slot));
  EXPECT_EQ(BlockAtATime(text, slot), outcome);
  EXPECT_EQ(outcome.held, "");
}

}  // namespace
}  // namespace vesk
