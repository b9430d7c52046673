// The whole road of game output through the plugin inside the simulated host.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/platform_error.h"
#include "support/plugin_harness.h"

namespace vesk {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class MudInputTest : public testing::Test {
 protected:
  void SetUp() override { harness_.Open(1, 1); }

  SessionSlot& Slot() { return harness_.plugin->slot(0); }

  // Feeds the chunks in turn and returns what the host shows of each.
  std::vector<std::string> Feed(const std::vector<std::string>& chunks) {
    std::vector<std::string> shown;
    for (const std::string& chunk : chunks) shown.push_back(harness_.Mud(1, chunk));
    return shown;
  }

  PluginHarness harness_;
};

const std::string kPassphrasePrompts =
    "\xFF\xFB\x01 Enter a new passphrase: \r\nPlease retype passphrase: ";

// One row of the table. shown has one entry for each chunk, empty where nothing is let out, and
// held is what the slot still keeps after the last chunk. The name becomes part of the test's
// name, so it must be unique and made of letters, digits and underscores.
struct RoadCase {
  const char* name;
  std::vector<std::string> chunks;
  std::vector<std::string> shown;
  std::string held;
};

void PrintTo(const RoadCase& item, std::ostream* out) { *out << item.name; }

class RoadTest : public MudInputTest, public testing::WithParamInterface<RoadCase> {};

TEST_P(RoadTest, FiltersChunkByChunk) {
  EXPECT_EQ(Feed(GetParam().chunks), GetParam().shown);
  EXPECT_EQ(Slot().HeldBackText, GetParam().held);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoadTest,
    testing::Values(
        RoadCase{"before_the_first_prompt_sign_text_passes_unchanged",
                 {"Welcome\r\nBob narrates 'x'\r\n", "Name: "},
                 {"Welcome\r\nBob narrates 'x'\r\n", "Name: "},
                 ""},
        RoadCase{"the_chunk_with_the_first_prompt_sign_is_filtered",
                 {"Bob narrates 'x'\r\n> "},
                 {""},
                 ""},
        RoadCase{"a_line_split_over_chunks_is_filtered_whole",
                 {"* HP:ok > Bob narr", "ates 'x'\r\nroom\r\n> "},
                 {"* HP:ok > ", "room\r\n> "},
                 ""},
        RoadCase{
            "a_line_end_split_over_chunks", {"> a\r", "\nb\r\n> "}, {"> ", "a\r\nb\r\n> "}, ""},
        RoadCase{"the_last_line_of_a_chunk_waits", {"> x\r\ny\r\n"}, {"> x\r\n"}, "y\r\n"},
        RoadCase{"an_empty_line_waits_for_what_follows",
                 {"> ", "Bob narrates 'x'\r\n\r\nBob says 'y'\r\n", "> "},
                 {"> ", "", "\r\nBob says 'y'\r\n> "},
                 ""},
        RoadCase{"a_visible_line_lets_the_empty_line_through",
                 {"> ", "Bob says 'y'\r\n\r\nthird\r\n"},
                 {"> ", "Bob says 'y'\r\n\r\n"},
                 "third\r\n"},
        RoadCase{"a_prompt_after_gagged_lines_of_earlier_chunks_is_dropped",
                 {"> ", "Bob narrates 'x'\r\nAnn chats 'y'\r\n", "> "},
                 {"> ", "", ""},
                 ""},
        RoadCase{"every_line_end_comes_out_as_cr_lf",
                 {"> a\nb\rc\n\rd\r\n> "},
                 {"> a\r\nb\r\nc\r\nd\r\n> "},
                 ""},
        // The second prompt follows nothing but the first one's line end, an
        // empty line: as after gagged lines, no residue is left of it (see
        // PassphrasePromptTest).
        RoadCase{"a_prompt_after_only_an_empty_line_is_dropped",
                 {"> ", kPassphrasePrompts, "\xFF\xFC\x01\r\n> "},
                 {"> ", "\xFF\xFB\x01 Enter a new passphrase: ", "\xFF\xFC\x01\r\n> "},
                 ""}),
    [](const testing::TestParamInfo<RoadCase>& info) { return std::string(info.param.name); });

// The visible line between the two captured ones does not split the write. The captured text goes
// out behind a colour reset and without its last CR LF.
TEST_F(MudInputTest, OneCaptureWritePerChunk) {
  Feed({"> Bob narrates 'a'\r\nroom\r\nAnn chats 'b'\r\n> "});
  EXPECT_THAT(harness_.TakeLog(),
              ElementsAre("ShowText window Vesk [\x1b[0mBob narrates 'a'\r\nAnn chats 'b'] 0"));
}

TEST_F(MudInputTest, TimeStampsComeFromTheHostClock) {
  harness_.store.Write("Korvath Communication Parser", "Default", "TimeStamp", "1");
  harness_.store.Write("Korvath Communication Parser", "Default", "TimeStampFormat", "hh:nn: ");
  harness_.host.SetClock({2026, 12, 22, 14, 5, 9});
  // SetUp opened the session before the settings were written, so it is opened again ahead of the
  // chunk. The clock's 14 hours and 5 minutes come out as 14:05.
  harness_.plugin->IzMUDPlugin_OpenThread(1, "", "", 0);
  Feed({"> Bob narrates 'a'\r\n> "});
  EXPECT_THAT(harness_.TakeLog(),
              ElementsAre("ShowText window Vesk [\x1b[0m14:05: Bob narrates 'a'] 0"));
}

TEST_F(MudInputTest, ParsingOffPassesHeldTextInFront) {
  EXPECT_EQ(Feed({"> x\r\ny\r\n"}), std::vector<std::string>{"> x\r\n"});
  // The number is the one the shipped Vesk.dat binds to veskoff. From here on the narrated line is
  // not gagged, and the held "y" comes out ahead of it, so the order of the text is kept.
  harness_.plugin->IzMUDPlugin_plugCommand(1, 90574, "quiet", "");
  EXPECT_EQ(Feed({"Bob narrates 'z'\r\n"}), std::vector<std::string>{"y\r\nBob narrates 'z'\r\n"});
  EXPECT_EQ(Slot().HeldBackText, "");
}

TEST_F(MudInputTest, LongHeldBackTextIsReleased) {
  // An empty line after a prompt waits, and with it all that follows; past
  // the bound everything is filtered at once instead.
  std::string chunk = "\r\n";
  std::string shown = "\r\n";
  // A round adds 24 characters to the first 2, so the loop ends at 70010, above the bound of
  // 65536.
  while (chunk.size() <= 70000) {
    chunk += "Bob narrates 'x'\r\nroom\r\n";
    shown += "room\r\n";
  }
  chunk += "unfinished";
  shown += "unfinished";
  EXPECT_EQ(Feed({"> ", chunk}), (std::vector<std::string>{"> ", shown}));
  EXPECT_EQ(Slot().HeldBackText, "");
  const std::vector<std::string> log = harness_.TakeLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].starts_with("ShowText window Vesk [\x1b[0mBob narrates 'x'\r\n"));
  EXPECT_TRUE(log[0].ends_with("\r\nBob narrates 'x'] 0"));
}

TEST_F(MudInputTest, TextWithoutLineEndsStaysBounded) {
  // Filtering starts with the first prompt sign; without this chunk the letters would pass
  // straight through and nothing would be held.
  Feed({"> "});
  const std::string endless(1000, 'a');
  std::string shown;
  for (int i = 0; i < 100; ++i) shown += harness_.Mud(1, endless);
  // The documented bound, written out rather than taken from the filter.
  EXPECT_LE(Slot().HeldBackText.size(), 65536u);
  // Shown and held text together make up the whole input, so no character is lost or doubled.
  EXPECT_EQ(shown + Slot().HeldBackText, std::string(100000, 'a'));
}

TEST_F(MudInputTest, AFailedCaptureWriteLeavesTheChunkUnchanged) {
  Feed({"> held\r\n"});
  harness_.failures.Fail("ShowText", FailureMode::Once);
  std::string chunk = "Bob narrates 'x'\r\n> ";
  EXPECT_THROW(harness_.plugin->IzMUDPlugin_MUDInput(1, chunk), HostError);
  EXPECT_EQ(chunk, "Bob narrates 'x'\r\n> ");
  EXPECT_EQ(Slot().HeldBackText, "");
}

TEST_F(MudInputTest, NoSlotLeavesTheChunkAlone) {
  EXPECT_EQ(harness_.Mud(7, "Bob narrates 'x'\r\n> "), "Bob narrates 'x'\r\n> ");
  EXPECT_EQ(harness_.plugin->SlotsInUse(), 0);
}

TEST_F(MudInputTest, ChunksAreRecordedRawOnlyWithDumpingOn) {
  Feed({"a<b&c>"});
  EXPECT_EQ(Slot().DebugText, "");
  Slot().Settings.BufferDumpingEnabled = true;
  Feed({"a<b&c>"});
  // "<" and "&" are escaped so that game text cannot be taken for the tags around it; ">" stays as
  // it is.
  EXPECT_EQ(Slot().DebugText, "<m>a&lt;b&amp;c></m>");
}

TEST_F(MudInputTest, PassphrasesTypedWithEchoOffAreHidden) {
  bool send = true;
  std::string line = "look";
  harness_.plugin->IzMUDPlugin_UserInput(1, line, send);
  // Telnet's WILL ECHO (FF FB 01) starts the hiding of typed lines. WONT ECHO (FF FC 01) ends it
  // below, and is recognised although it arrives in two chunks.
  Feed({"\xFF\xFB\x01 Enter a new passphrase: "});
  line = "hunter2";
  harness_.plugin->IzMUDPlugin_UserInput(1, line, send);
  EXPECT_EQ(line, "hunter2");
  Feed({"\xFF", "\xFC\x01\r\n> "});
  line = "say hi";
  harness_.plugin->IzMUDPlugin_UserInput(1, line, send);
  // Eight stars stand for a seven-character entry, so the record does not give away its length;
  // the line itself is left as typed.
  EXPECT_EQ(Slot().DebugText, "<u>look</u><u>********</u><u>say hi</u>");
  EXPECT_TRUE(send);
}

// The second passphrase prompt is a prompt only where a read ends with it:
// then its block holds nothing but the first one's line end, an empty line,
// and leaves no residue. Wherever else the reads cut the text, the IAC WONT
// ECHO after it makes its line ordinary text, which is shown. The client's
// echo follows the commands alike at every cut, also when it was off already.
TEST(PassphrasePromptTest, TheSecondIsDroppedOnlyWhereAReadEndsWithIt) {
  const std::string text = kPassphrasePrompts + "\xFF\xFC\x01\r\n> ";
  const std::string second = "\r\nPlease retype passphrase: ";
  for (std::size_t cut = 1; cut < text.size(); ++cut) {
    PluginHarness harness;
    harness.Open(1, 1);
    harness.Mud(1, "> ");
    harness.plugin->slot(0).EchoOff = true;
    const std::string first = harness.Mud(1, text.substr(0, cut));
    const bool echo_off_between = harness.plugin->slot(0).EchoOff;
    const std::string shown = first + harness.Mud(1, text.substr(cut));
    std::string expected = text;
    if (cut == kPassphrasePrompts.size()) expected.erase(cut - second.size(), second.size());
    EXPECT_EQ(shown, expected) << "cut at " << cut;
    EXPECT_EQ(echo_off_between, cut < kPassphrasePrompts.size() + 3) << "cut at " << cut;
    EXPECT_FALSE(harness.plugin->slot(0).EchoOff) << "cut at " << cut;
  }
}

TEST_F(MudInputTest, ParseOnlyClearsDoUpdate) {
  std::string text = "x";
  bool gag = true;
  bool update = true;
  harness_.plugin->IzMUDPlugin_Parse(1, text, true, gag, update);
  // The filtering belongs to MUDInput, so this call has to leave text and gag as they came and
  // write nothing.
  EXPECT_FALSE(update);
  EXPECT_TRUE(gag);
  EXPECT_EQ(text, "x");
  EXPECT_THAT(harness_.TakeLog(), IsEmpty());
}

}  // namespace
}  // namespace vesk
