// The release of held-back text through the plugin inside the simulated
// host: what a host that sees the game pause, end its prompt or close shows
// of what the chunk road held back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/plugin_harness.h"

namespace vesk {
namespace {

using testing::ElementsAreArray;

// One step of a session: a chunk of game output, or a release of the given
// kind; `shown` is what the host shows after it.
struct Step {
  // Empty for a chunk, set for a release; the test picks its branch by this alone, so `text` goes
  // unread in a release step.
  std::optional<ReleaseKind> release;
  std::string text;  // the chunk
  std::string shown;
};

// `shown` is what this one chunk makes the host show, not all the text so far; what is held back
// here is expected at a later step.
Step Chunk(std::string text, std::string shown) { return {std::nullopt, std::move(text), shown}; }
Step Release(ReleaseKind kind, std::string shown) { return {kind, "", std::move(shown)}; }

// `name` also becomes the end of the test's name, so it must be unique in the list and hold only
// letters, digits and underscores, as GoogleTest demands.
struct ReleaseCase {
  const char* name;
  std::vector<Step> steps;
  std::string held;                   // at the end
  std::vector<std::string> captured;  // the capture window's writes, in order
};

void PrintTo(const ReleaseCase& item, std::ostream* out) { *out << item.name; }

class ReleaseTest : public testing::TestWithParam<ReleaseCase> {};

constexpr ReleaseKind kPause = ReleaseKind::kPause;
constexpr ReleaseKind kPromptEnd = ReleaseKind::kPromptEnd;
constexpr ReleaseKind kLongPause = ReleaseKind::kLongPause;
constexpr ReleaseKind kEnd = ReleaseKind::kEnd;

// Plays one session and collects, step by step, what was shown and what should have been. The
// lists are compared after the last step, so a failure prints the whole session. Held text and
// captures are checked then too, as they build up over the steps.
TEST_P(ReleaseTest, ShowsWhatCanBeDecided) {
  PluginHarness harness;
  harness.Open(1, 1);
  std::vector<std::string> shown;
  std::vector<std::string> expected;
  for (const Step& step : GetParam().steps) {
    if (step.release) {
      std::string text;
      harness.plugin->IzMUDPlugin_ReleaseHeldBackText(1, *step.release, text);
      shown.push_back(text);
    } else {
      shown.push_back(harness.Mud(1, step.text));
    }
    expected.push_back(step.shown);
  }
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(harness.plugin->slot(0).HeldBackText, GetParam().held);
  std::vector<std::string> captured;
  for (const std::string& line : harness.TakeLog()) {
    const std::string prefix = "ShowText window Vesk [\x1b[0m";
    if (line.starts_with(prefix)) {
      // An entry is the prefix, the captured text and three closing characters, which are cut off:
      // with Bob narrates 'x', 19 characters follow the prefix and 16 are kept. Expected captures
      // are written without a final line end, while the \r\n between two lines of one write stays.
      captured.push_back(line.substr(prefix.size(), line.size() - prefix.size() - 3));
    }
  }
  // One element is one write, in order: two lines captured by one release must come as a single
  // element, and an empty list demands that nothing was written.
  EXPECT_THAT(captured, ElementsAreArray(GetParam().captured));
}

// All sessions but the last start with a prompt, since nothing is held before the first prompt
// sign. The kinds differ in what they settle. A pause gives out finished lines: Hello there.\r\n
// comes out, but Hello\r waits for the long pause, as its return may be half of a pair. An
// unfinished question waits for the long pause too, unless a prompt end marks it as a prompt. The
// end also completes the last line, so Goodbye for now. gains \r\n. Blank lines wait for something
// visible and go if only gagged lines came.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReleaseTest,
    testing::Values(
        ReleaseCase{
            "a_line_after_a_prompt_is_shown_at_a_pause",
            {Chunk("> ", "> "), Chunk("Hello there.\r\n", ""), Release(kPause, "Hello there.\r\n")},
            "",
            {}},
        ReleaseCase{"each_line_end_of_its_own_counts_at_a_pause",
                    {Chunk("> ", "> "), Chunk("a\nb\n\rc\n", "a\r\nb\r\n"),
                     Release(kPause, "c\r\n"), Chunk("\r> ", "\r\n> ")},
                    "",
                    {}},
        ReleaseCase{"a_lone_final_return_waits_for_the_long_pause",
                    {Chunk("> ", "> "), Chunk("Hello\r", ""), Release(kPause, ""),
                     Release(kLongPause, "Hello\r\n")},
                    "",
                    {}},
        ReleaseCase{
            "a_question_without_go_ahead_waits_for_the_long_pause",
            {Chunk("> ", "> "), Chunk("By what name do you wish to be known? ", ""),
             Release(kPause, ""), Release(kLongPause, "By what name do you wish to be known? ")},
            "",
            {}},
        ReleaseCase{"a_question_ended_by_go_ahead_is_a_prompt",
                    {Chunk("> ", "> "),
                     Chunk("Goodbye.\r\nBy what name do you wish to be known? ", "Goodbye.\r\n"),
                     Release(kPromptEnd, "By what name do you wish to be known? ")},
                    "",
                    {}},
        ReleaseCase{
            "a_prompt_end_after_only_gagged_lines_drops_its_prompt",
            {Chunk("> ", "> "), Chunk("Bob narrates 'x'\r\nName? ", ""), Release(kPromptEnd, "")},
            "",
            {"Bob narrates 'x'"}},
        ReleaseCase{"a_prompt_end_with_nothing_unfinished_is_a_pause",
                    {Chunk("> ", "> "), Chunk("\r\nBob narrates 'x'\r\n", ""),
                     Release(kPromptEnd, ""), Chunk("room\r\n> ", "\r\nroom\r\n> ")},
                    "",
                    {"Bob narrates 'x'"}},
        ReleaseCase{"a_channel_line_in_two_pieces_is_gagged_whole",
                    {Chunk("> ", "> "), Chunk("Bob narrates 'hel", ""), Release(kPause, ""),
                     Chunk("lo'\r\n> ", "")},
                    "",
                    {"Bob narrates 'hello'"}},
        ReleaseCase{"an_unfinished_channel_line_is_gagged_at_the_long_pause",
                    {Chunk("> ", "> "), Chunk("Bob narrates 'x'", ""), Release(kLongPause, "")},
                    "",
                    {"Bob narrates 'x'"}},
        ReleaseCase{"an_empty_line_after_a_prompt_waits_at_a_pause",
                    {Chunk("> ", "> "), Chunk("\r\n", ""), Release(kPause, ""),
                     Release(kLongPause, ""), Chunk("> ", "")},
                    "",
                    {}},
        ReleaseCase{
            "a_gagged_line_behind_a_waiting_empty_line_is_captured_at_once",
            {Chunk("> ", "> "), Chunk("\r\nBob narrates 'x'\r\n\r\n", ""), Release(kPause, "")},
            "\r\n\r\n",
            {"Bob narrates 'x'"}},
        ReleaseCase{"a_visible_line_behind_an_empty_line_shows_both",
                    {Chunk("> ", "> "), Chunk("\r\nBob narrates 'x'\r\nroom\r\n", ""),
                     Release(kPause, "\r\nroom\r\n")},
                    "",
                    {"Bob narrates 'x'"}},
        ReleaseCase{"a_visible_unfinished_line_shows_the_empty_line_before_it",
                    {Chunk("> ", "> "), Chunk("\r\nroom", ""), Release(kPause, ""),
                     Release(kLongPause, "\r\nroom")},
                    "",
                    {}},
        ReleaseCase{"the_last_words_reach_the_window_at_the_end",
                    {Chunk("> ", "> "), Chunk("Goodbye for now.", ""),
                     Release(kEnd, "Goodbye for now.\r\n")},
                    "",
                    {}},
        ReleaseCase{"at_the_end_blank_lines_after_only_gagged_ones_go",
                    {Chunk("> ", "> "), Chunk("Bob narrates 'x'\r\n\r\n", ""), Release(kEnd, "")},
                    "",
                    {"Bob narrates 'x'"}},
        ReleaseCase{"captures_of_one_release_are_one_write",
                    {Chunk("> ", "> "), Chunk("\r\nBob narrates 'x'\r\nAnn chats 'y'\r\n", ""),
                     Release(kPause, "")},
                    "\r\n",
                    {"Bob narrates 'x'\r\nAnn chats 'y'"}},
        ReleaseCase{"nothing_held_nothing_released",
                    {Chunk("> ", "> "), Release(kPause, ""), Release(kPromptEnd, ""),
                     Release(kLongPause, ""), Release(kEnd, "")},
                    "",
                    {}},
        ReleaseCase{"before_the_first_prompt_sign_nothing_is_held",
                    {Chunk("Welcome\r\n", "Welcome\r\n"), Release(kEnd, "")},
                    "",
                    {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Lines captured by a release are told to the host's observer too.
class ChannelsTold final : public CaptureObserver {
 public:
  // The line is copied into a string, as a view need not outlive the call. Session key and stamp
  // are left out of the record.
  void LineCaptured(std::int32_t /*session_key*/, Channel channel, std::string_view /*stamp*/,
                    std::string_view line) override {
    told.push_back(std::string(ChannelName(channel)) + " " + std::string(line));
  }
  std::vector<std::string> told;
};

// Ann's line ends inside the chunk, so it is told at once, without the prompt sign in front of it.
// Bob's line has no line end yet: it is told only when the release at the end settles it.
TEST(ReleaseObserverTest, ToldOfEachLineThatAReleaseCaptures) {
  PluginHarness harness;
  harness.Open(1, 1);
  ChannelsTold observer;
  harness.plugin->SetCaptureObserver(&observer);
  harness.Mud(1, "> Ann chats 'y'\r\nBob narrates 'x'");
  EXPECT_EQ(observer.told, std::vector<std::string>{"Chat Ann chats 'y'"});
  std::string shown;
  harness.plugin->IzMUDPlugin_ReleaseHeldBackText(1, ReleaseKind::kEnd, shown);
  EXPECT_EQ(observer.told,
            (std::vector<std::string>{"Chat Ann chats 'y'", "Narrate Bob narrates 'x'"}));
  // The observer is declared after the harness and so destroyed before it; taking it out here
  // keeps the plugin from holding a pointer to a dead object while the harness is torn down.
  harness.plugin->SetCaptureObserver(nullptr);
}

}  // namespace
}  // namespace vesk
