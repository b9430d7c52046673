/*
 * Checks the feed that turns captured lines into server-sent events. Each line gets the next
 * number, its id joins the run's name to that number, and a backlog bounded in lines and bytes
 * keeps the latest. HelloEvent carries the run, the profile, the channels and the open sessions,
 * and ResumeAfter turns the last id a reader has into the number to go on after, or 0 when it
 * names no line of this run.
 */
#include "proxy/capture_feed.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace vesk {
namespace {

using Json = nlohmann::json;

// The JSON of an event's "data:" line.
Json DataOf(const std::string& event) {
  // Seven is the length of the searched text with its leading line break. The JSON ends at the
  // next break, so it must stand on one line.
  const std::size_t start = event.find("\ndata: ");
  EXPECT_NE(start, std::string::npos) << event;
  const std::size_t end = event.find('\n', start + 7);
  return Json::parse(event.substr(start + 7, end - start - 7));
}

CapturedLine Line(std::int32_t session, Channel channel, std::string text, std::string stamp = "") {
  return {session, channel, 1767139200123, std::move(stamp), std::move(text)};
}

// The colour sequences leave the text and become properties of its span: 1;33 is bold yellow,
// #ffff00. The single byte \xe9 comes out as the character U+00E9.
TEST(CaptureFeedTest, EachLineIsOneNumberedMessageWithItsSessionChannelTimeAndColours) {
  CaptureFeed feed("Default", "r1");
  feed.LineShown(Line(2, Channel::Chat, "\x1b[0m\x1b[1;33mAnn chats 'h\xe9'", "[21:04] : "));
  feed.LineShown(Line(3, Channel::Imm, "Zed imms 'x'"));
  ASSERT_EQ(feed.backlog().size(), 2U);
  const std::string& first = feed.backlog()[0].event;
  EXPECT_TRUE(first.starts_with("id: r1.1\nevent: line\ndata: {")) << first;
  EXPECT_TRUE(first.ends_with("}\n\n")) << first;
  EXPECT_EQ(DataOf(first), Json::parse(R"({"session": 2, "channel": "Chat",
      "time": 1767139200123, "stamp": "[21:04] : ",
      "spans": [{"t": "Ann chats 'h\u00e9'", "fg": "#ffff00", "b": true}]})"));
  EXPECT_EQ(DataOf(feed.backlog()[1].event)["channel"], "Immortals");
  EXPECT_EQ(feed.backlog()[1].number, 2U);
  EXPECT_EQ(feed.next_number(), 3U);
}

TEST(CaptureFeedTest, EveryChannelsTabIsNamedAsInTheDialogInItsOrder) {
  const CaptureFeed feed("Default", "r1");
  EXPECT_EQ(DataOf(feed.HelloEvent())["channels"],
            Json::parse(R"(["Narrate", "Chat", "Tell", "Whisper", "Question", "Say", "Yell",
                            "Shout", "Immortals", "Specials"])"));
}

// Two openings, one closing and one line make the four changes.
TEST(CaptureFeedTest, TellsTheOpenSessionsAndEachChange) {
  CaptureFeed feed("Mage\xe9", "r1");
  int changes = 0;
  feed.SetChangeListener([&] { ++changes; });
  feed.SessionOpened(1);
  feed.SessionOpened(4);
  feed.SessionClosed(1);
  feed.LineShown(Line(4, Channel::Say, "Bob says 'yo'"));
  EXPECT_EQ(changes, 4);
  const Json hello = DataOf(feed.HelloEvent());
  EXPECT_EQ(hello["run"], "r1");
  EXPECT_EQ(hello["profile"], "Mage\u00e9");
  EXPECT_EQ(hello["sessions"], Json::parse("[4]"));
  EXPECT_EQ(DataOf(feed.SessionsEvent()), Json::parse(R"({"sessions": [4]})"));
}

// Five lines more than fit push out numbers 1 to 5, so 6 is the first kept. The feed's message
// takes a line's number, not its place in the backlog.
TEST(CaptureFeedTest, KeepsTheRecentLinesBoundedInCountWithNumbersWithoutGaps) {
  CaptureFeed feed("Default", "r1");
  const std::size_t total = CaptureFeed::kBacklogLines + 5;
  for (std::size_t i = 1; i <= total; ++i) {
    feed.LineShown(Line(1, Channel::Tell, "line " + std::to_string(i)));
  }
  EXPECT_EQ(feed.backlog().size(), CaptureFeed::kBacklogLines);
  EXPECT_EQ(feed.first_kept(), 6U);
  EXPECT_EQ(DataOf(feed.message(6).event)["spans"][0]["t"], "line 6");
  EXPECT_EQ(DataOf(feed.message(total).event)["spans"][0]["t"], "line " + std::to_string(total));
}

// An event here is a little over 2000 bytes, so the lower limit leaves room for about two of them:
// old lines are not dropped much earlier than the bound demands.
TEST(CaptureFeedTest, KeepsTheRecentLinesBoundedInBytes) {
  CaptureFeed feed("Default", "r1");
  const std::string long_text(2000, 'x');
  for (int i = 0; i < 4000; ++i) feed.LineShown(Line(1, Channel::Tell, long_text));
  std::size_t bytes = 0;
  for (const CaptureFeed::Message& message : feed.backlog()) bytes += message.event.size();
  EXPECT_LE(bytes, CaptureFeed::kBacklogBytes);
  EXPECT_GT(bytes, CaptureFeed::kBacklogBytes - 2 * 2100);
  EXPECT_EQ(feed.first_kept() + feed.backlog().size(), feed.next_number());
}

struct ResumeCase {
  const char* id;
  std::uint64_t after;
};

class CaptureFeedResumeTest : public ::testing::TestWithParam<ResumeCase> {};

TEST_P(CaptureFeedResumeTest, GoesOnOnlyAfterALineOfThisRun) {
  CaptureFeed feed("Default", "r1");
  for (int i = 0; i < 5; ++i) feed.LineShown(Line(1, Channel::Tell, "x"));
  EXPECT_EQ(feed.ResumeAfter(GetParam().id), GetParam().after);
}

// Five lines were given, so r1.5 is the last valid id and r1.6 names a line not yet made. r2.3 is
// of another run, and the rest are malformed: in r1.3x something follows the number.
INSTANTIATE_TEST_SUITE_P(Ids, CaptureFeedResumeTest,
                         ::testing::Values(ResumeCase{"r1.3", 3}, ResumeCase{"r1.5", 5},
                                           ResumeCase{"r1.6", 0}, ResumeCase{"r2.3", 0},
                                           ResumeCase{"r1.", 0}, ResumeCase{"r1.3x", 0},
                                           ResumeCase{"r13", 0}, ResumeCase{"", 0}));

}  // namespace
}  // namespace vesk
