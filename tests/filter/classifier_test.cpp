/*
 * Checks how a line of game text is assigned to a chat channel and which capture and gag switches
 * come back. A table of fixed lines pins single rules: phrases, tagged shouts, colour codes and
 * the order in which channels are tried. A second, deliberately plain classifier then serves as
 * reference: random lines built from its own phrase table go through both, under three profiles,
 * and the answers must agree. A change to a phrase or to the channel order therefore has to be
 * made in the classifier and in the reference rows alike.
 */
#include "filter/classifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "filter/colour_codes.h"
#include "support/test_random.h"

namespace vesk {
namespace {

// A profile with exactly the given channels' switches on.
ProfileSettings With(std::initializer_list<std::pair<Channel, ChannelSwitches>> channels) {
  ProfileSettings settings;
  // Clears whatever a default profile has switched on, so that a case cannot match through a
  // channel it does not name.
  settings.Channels = {};
  for (const auto& [channel, switches] : channels) settings.Switches(channel) = switches;
  return settings;
}

// The values stand in the order capture, gag.
constexpr ChannelSwitches kBoth{true, true};
constexpr ChannelSwitches kCaptureOnly{true, false};
constexpr ChannelSwitches kGagOnly{false, true};

struct ClassifierCase {
  std::string line;
  ProfileSettings settings;
  std::optional<ChannelSwitches> verdict;  // nullopt: no channel matches
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// ClassifierCase. A failing case is then shown by its line, with escape characters made readable.
void PrintTo(const ClassifierCase& c, std::ostream* out) { *out << testing::PrintToString(c.line); }

class ClassifyLineTest : public testing::TestWithParam<ClassifierCase> {};

TEST_P(ClassifyLineTest, FindsTheChannelAndItsSwitches) {
  const ClassifierCase& c = GetParam();
  // The classifier takes the line twice, raw and stripped of colour codes, because its two kinds
  // of phrase are looked for in different forms of the line.
  const Classification result = ClassifyLine(c.line, StripColourCodes(c.line), c.settings);
  // The switches are compared only after a match. What they hold for an unmatched line is not
  // pinned here.
  ASSERT_EQ(result.matched, c.verdict.has_value());
  if (c.verdict) {
    EXPECT_EQ(result.capture, c.verdict->Capture);
    EXPECT_EQ(result.gag, c.verdict->Gag);
  }
}

// Turns on all ten channels. Cases that expect no match use it to show that the line itself fails,
// not that its channel happened to be off.
const ProfileSettings kAll = With({{Channel::Tell, kBoth},
                                   {Channel::Whisper, kBoth},
                                   {Channel::Question, kBoth},
                                   {Channel::Say, kBoth},
                                   {Channel::Yell, kBoth},
                                   {Channel::Narrate, kBoth},
                                   {Channel::Chat, kBoth},
                                   {Channel::Shout, kBoth},
                                   {Channel::Imm, kBoth},
                                   {Channel::Specials, kBoth}});

// Two pairs of cases show the part colour plays. "\x1b[33mYou say 'hi'" matches because the short
// code is stripped and the line then starts with the own form, while the longer "\x1b[1;33m" stays
// and blocks it. "Bob says\x1b[0m 'hi'" fails because the code splits the phrase " says '" in the
// raw line, whereas a code inside the quoted words does no harm.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassifyLineTest,
    testing::Values(
        ClassifierCase{"Bob narrates 'hello'", With({{Channel::Narrate, kCaptureOnly}}),
                       kCaptureOnly},
        ClassifierCase{"Bob narrates 'hello'", With({{Channel::Say, kBoth}}), std::nullopt},
        ClassifierCase{"Bob narrates 'hello", kAll, std::nullopt},
        ClassifierCase{"Bob tells you 'see you'.", With({{Channel::Tell, kGagOnly}}), kGagOnly},
        ClassifierCase{"Bob tells you 'see you'. ", kAll, std::nullopt},
        ClassifierCase{"You ask Ann 'where?'", With({{Channel::Question, kBoth}}), kBoth},
        ClassifierCase{"Ann asks you 'where?'", With({{Channel::Question, kBoth}}), kBoth},
        ClassifierCase{"\x1b[33mYou say 'hi'", With({{Channel::Say, kBoth}}), kBoth},
        ClassifierCase{"\x1b[1;33mYou say 'hi'", With({{Channel::Say, kBoth}}), std::nullopt},
        ClassifierCase{"Bob says 'Ann tells you 'boo''", With({{Channel::Tell, kBoth}}),
                       std::nullopt},
        ClassifierCase{"Bob says 'Ann narrates 'x''",
                       With({{Channel::Narrate, kBoth}, {Channel::Say, kCaptureOnly}}),
                       kCaptureOnly},
        ClassifierCase{"Bob shouts <h> 'run!'", With({{Channel::Shout, kBoth}}), kBoth},
        ClassifierCase{"Bob shouts <t> 'run!'", With({{Channel::Shout, kBoth}}), kBoth},
        ClassifierCase{"Bob shouts <a> 'run!'", With({{Channel::Shout, kBoth}}), kBoth},
        ClassifierCase{"Bob shouts <o> 'run!'", With({{Channel::Shout, kBoth}}), kBoth},
        ClassifierCase{"Bob shouts <d> 'run!'", With({{Channel::Shout, kBoth}}), kBoth},
        ClassifierCase{"Bob shouts <s> 'run!'", With({{Channel::Shout, kBoth}}), kBoth},
        ClassifierCase{"Bob shouts <m> 'run!'", With({{Channel::Shout, kBoth}}), kBoth},
        ClassifierCase{"Bob shouts <b> 'run!'", With({{Channel::Shout, kBoth}}), std::nullopt},
        ClassifierCase{"Bob shouts <H> 'run!'", With({{Channel::Shout, kBoth}}), std::nullopt},
        ClassifierCase{"Bob shouts <0> 'run!'", With({{Channel::Shout, kBoth}}), std::nullopt},
        ClassifierCase{"Bob shouts <12> 'run!'", With({{Channel::Shout, kBoth}}), kBoth},
        ClassifierCase{"Bob shouts < 5> 'run!'", With({{Channel::Shout, kBoth}}), kBoth},
        ClassifierCase{"Bob shouts <-0> 'run!'", With({{Channel::Shout, kBoth}}), std::nullopt},
        ClassifierCase{"Bob shouts <x> 'run!'", With({{Channel::Shout, kBoth}}), std::nullopt},
        ClassifierCase{"Bob shouts 'run!'", With({{Channel::Shout, kBoth}}), kBoth},
        ClassifierCase{"You wizshout <all> 'hush'", With({{Channel::Shout, kBoth}}), kBoth},
        ClassifierCase{"You shout 'hey'", With({{Channel::Shout, kBoth}}), kBoth},
        ClassifierCase{"A rat squeaks 'eek!'", With({{Channel::Specials, kBoth}}), kBoth},
        ClassifierCase{"Bob flashes 'hi'", With({{Channel::Specials, kBoth}}), kBoth},
        ClassifierCase{"A raven caws 'caw!'", With({{Channel::Specials, kBoth}}), kBoth},
        ClassifierCase{"You flash 'hi'", With({{Channel::Specials, kBoth}}), kBoth},
        ClassifierCase{"Ann speaks from the Light 'peace'", With({{Channel::Imm, kBoth}}), kBoth},
        ClassifierCase{"Ann speaks from the Dark 'war'", With({{Channel::Imm, kBoth}}), kBoth},
        ClassifierCase{"You speak from the Light 'peace'", kAll, std::nullopt},
        ClassifierCase{"You reply to Bob 'ok'", With({{Channel::Tell, kBoth}}), kBoth},
        ClassifierCase{"You tell Bob 'ok'", With({{Channel::Tell, kBoth}}), kBoth},
        ClassifierCase{"You whisper to Bob, 'psst'", With({{Channel::Whisper, kBoth}}), kBoth},
        ClassifierCase{"Bob whispers to you, 'psst'", With({{Channel::Whisper, kBoth}}), kBoth},
        ClassifierCase{"You bellow 'HEY'", With({{Channel::Yell, kBoth}}), kBoth},
        ClassifierCase{"Bob bellows 'HEY'", With({{Channel::Yell, kBoth}}), kBoth},
        ClassifierCase{"You hiss 'sss'", With({{Channel::Say, kBoth}}), kBoth},
        ClassifierCase{"The snake hisses 'sss'", With({{Channel::Say, kBoth}}), kBoth},
        ClassifierCase{"You chat 'hi'", With({{Channel::Chat, kBoth}}), kBoth},
        ClassifierCase{"Bob chats 'hi'", With({{Channel::Chat, kBoth}}), kBoth},
        ClassifierCase{"You narrate 'hi'", With({{Channel::Narrate, kBoth}}), kBoth},
        // An own form that ends in its quote takes no word before it.
        ClassifierCase{"You narrate to Bob 'hi'", kAll, std::nullopt},
        ClassifierCase{"You chat to Bob 'hi'", kAll, std::nullopt},
        ClassifierCase{"You hiss at Bob 'x'", kAll, std::nullopt},
        ClassifierCase{"You say to Bob 'x'", kAll, std::nullopt},
        ClassifierCase{"You shout at Bob 'hey'", kAll, std::nullopt},
        ClassifierCase{"You flash at Bob 'hi'", kAll, std::nullopt},
        ClassifierCase{"You bellow at Bob 'HEY'", kAll, std::nullopt},
        ClassifierCase{"You narrate, 'hi'", kAll, std::nullopt},
        // The earlier channel in test order wins, with its own switches.
        ClassifierCase{"Bob chats 'Ann says 'x''",
                       With({{Channel::Chat, kGagOnly}, {Channel::Say, kCaptureOnly}}), kGagOnly},
        ClassifierCase{"You ask Bob narrates 'x'",
                       With({{Channel::Narrate, kGagOnly}, {Channel::Question, kCaptureOnly}}),
                       kGagOnly},
        ClassifierCase{"You ask Bob chats 'x'",
                       With({{Channel::Chat, kGagOnly}, {Channel::Question, kCaptureOnly}}),
                       kGagOnly},
        ClassifierCase{"You ask Ann speaks from the Dark 'x'",
                       With({{Channel::Imm, kGagOnly}, {Channel::Question, kCaptureOnly}}),
                       kGagOnly},
        ClassifierCase{"You ask Bob says 'x'",
                       With({{Channel::Question, kGagOnly}, {Channel::Say, kCaptureOnly}}),
                       kGagOnly},
        ClassifierCase{"You wizshout <Bob says 'x'",
                       With({{Channel::Say, kGagOnly}, {Channel::Shout, kCaptureOnly}}), kGagOnly},
        ClassifierCase{"You wizshout <a rat squeaks 'x'",
                       With({{Channel::Shout, kGagOnly}, {Channel::Specials, kCaptureOnly}}),
                       kGagOnly},
        ClassifierCase{"You tell Bob caws 'x'",
                       With({{Channel::Specials, kGagOnly}, {Channel::Tell, kCaptureOnly}}),
                       kGagOnly},
        ClassifierCase{"You whisper to Bob tells you 'x'",
                       With({{Channel::Tell, kGagOnly}, {Channel::Whisper, kCaptureOnly}}),
                       kGagOnly},
        ClassifierCase{"You tell Bob whispers to you, 'x'",
                       With({{Channel::Tell, kGagOnly}, {Channel::Whisper, kCaptureOnly}}),
                       kGagOnly},
        ClassifierCase{"You whisper to Bob bellows 'x'",
                       With({{Channel::Whisper, kGagOnly}, {Channel::Yell, kCaptureOnly}}),
                       kGagOnly},
        // The own-form test reads the stripped line, the search the raw one.
        ClassifierCase{"Bob says\x1b[0m 'hi'", With({{Channel::Say, kBoth}}), std::nullopt},
        ClassifierCase{"Bob says 'hi\x1b[0m'", With({{Channel::Say, kBoth}}), kBoth},
        ClassifierCase{"'", kAll, std::nullopt}, ClassifierCase{"", kAll, std::nullopt}));

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// The channels in the order they are tried, each with its own forms (which
// start the stripped line) and its third-person forms (found in the raw one).
struct LongWayRow {
  Channel channel;
  // The views point at string literals, which live as long as the program. An own form that ends
  // in a quote must be followed at once by the spoken text; one such as "You tell " leaves room
  // for a name.
  std::vector<std::string_view> own, third;
};
// The order decides between channels, since the first row that matches ends the search. "You ask
// Bob narrates 'x'" fits both Narrate and Question and goes to Narrate, which stands earlier.
const std::vector<LongWayRow> kLongWayRows = {
    {Channel::Narrate, {"You narrate '"}, {" narrates '"}},
    {Channel::Chat, {"You chat '"}, {" chats '"}},
    {Channel::Imm, {}, {" speaks from the Dark '", " speaks from the Light '"}},
    {Channel::Question, {"You ask "}, {" asks you '"}},
    {Channel::Say, {"You hiss '", "You say '"}, {" hisses '", " says '"}},
    {Channel::Shout, {"You wizshout <", "You shout '"}, {" shouts '"}},
    {Channel::Specials, {"You flash '"}, {" squeaks '", " flashes '", " caws '"}},
    {Channel::Tell, {"You reply to ", "You tell "}, {" tells you '"}},
    {Channel::Whisper, {"You whisper to "}, {" whispers to you, '"}},
    {Channel::Yell, {"You bellow '"}, {" bellows '"}},
};
// Shout's tagged form, and the tags that need no number.
constexpr std::string_view kLongWayTaggedShout = " shouts <";
// Each tag includes its closing bracket, so it has the same two characters that are cut from the
// line for comparison.
const std::vector<std::string_view> kLongWayTags = {"h>", "t>", "a>", "o>", "d>", "s>", "m>"};

// The classifier written the long way, search by search, to check the quick
// one against on random lines.
Classification ClassifyTheLongWay(std::string_view raw, std::string_view plain,
                                  const ProfileSettings& settings) {
  // Positions count from 1, so that 0 can mean "not found". A phrase at the very start of the line
  // gives 1.
  const auto position = [&](std::string_view needle) {
    const std::size_t at = raw.find(needle);
    return at == std::string_view::npos ? std::size_t{0} : at + 1;
  };
  // Picks the earlier of two positions. A plain minimum would let the 0 of a missing phrase win
  // over a real one.
  const auto first_found = [](std::size_t a, std::size_t b) {
    if (a == 0) return b;
    if (b == 0) return a;
    return std::min(a, b);
  };
  // The closing quote is looked for in the stripped line, so a short colour code after it does no
  // harm. A trailing blank does: "Bob tells you 'see you'. " matches nothing.
  if (!plain.ends_with("'") && !plain.ends_with("'.")) return {};
  for (const LongWayRow& row : kLongWayRows) {
    const ChannelSwitches& switches = settings.Switches(row.channel);
    // A channel with both switches off is passed over rather than ending the search, so a later
    // channel may still take the line. With Question off, "You ask Bob says 'x'" would fall to
    // Say.
    if (!switches.Capture && !switches.Gag) continue;
    bool matched = false;
    for (std::string_view own : row.own) matched = matched || plain.starts_with(own);
    std::size_t p = 0;
    // Shout alone has a form with a tag between the verb and the quote. It counts if the tag is a
    // listed letter or starts with a number other than zero.
    if (row.channel == Channel::Shout) {
      std::size_t s = position(kLongWayTaggedShout);
      if (s != 0) {
        // Takes the two characters after the "<". In "Bob shouts <12> 'run!'" the phrase is at s =
        // 4, so the cut starts at 4 - 1 + 9 = 12 and gives "12". The start cannot pass the end of
        // the line, because the whole phrase was found there.
        const std::string_view tag = raw.substr(s - 1 + kLongWayTaggedShout.size(), 2);
        const bool named =
            std::find(kLongWayTags.begin(), kLongWayTags.end(), tag) != kLongWayTags.end();
        if (!named) {
          std::string number(tag);
          // Drops leading blanks, which turns " 5" into "5". If the tag is all blanks,
          // find_first_not_of gives npos and the erase empties it.
          number.erase(0, number.find_first_not_of(' '));
          char* end = nullptr;
          // Keeps the leading run of signs, digits and points: "0>" becomes "0", and "x>" becomes
          // an empty text, which strtod reads as 0.
          const std::string digits =
              number.substr(0, number.find_first_not_of("+-0123456789.") == std::string::npos
                                   ? number.size()
                                   : number.find_first_not_of("+-0123456789."));
          // "0>", "-0" and "x>" all come to zero, as negative zero equals zero, so the tagged form
          // is dropped. "12" and " 5" keep it. The untagged " shouts '" is still tried below.
          if (std::strtod(digits.c_str(), &end) == 0.0) s = 0;
        }
      }
      p = s;
    }
    // For Shout this starts from the tagged position, for the other channels from 0, and ends with
    // the earliest phrase found.
    for (std::string_view third : row.third) p = first_found(p, position(third));
    // Finds the first opening quote of the whole line, not the first one after the phrase. That
    // keeps quoted speech from choosing the channel.
    const std::size_t q = position(" '");
    // An own form is enough by itself; a third-person phrase must start before the first quote.
    // "Bob narrates 'hello'" gives p = 4 and q = 13 and matches. In "Bob says 'Ann tells you
    // 'boo''" the Tell phrase has p = 14 but q = 9, so Tell does not take it.
    if (matched || (p != 0 && q > p)) return {true, switches.Capture, switches.Gag};
  }
  return {};
}

// Every phrase of every channel (and each own form's verb alone), the tags, numbers and letters
// that may follow a tagged shout, and what stands around them.
std::vector<std::string> RandomLinePieces() {
  // Fragments that bring lines to the edge of a rule: quotes with and without the blank before
  // them, tag contents that do and do not count, and a short and a longer colour code.
  std::vector<std::string> pieces = {"Bob", " ",  "'",  " '",       "x",       "0>",
                                     "12",  " 5", "-0", "b>",       "\x1b[0m", "\x1b[1;3m",
                                     "'.",  ".",  "<",  " at Bob ", ", "};
  for (const LongWayRow& row : kLongWayRows) {
    for (const std::string_view own : row.own) {
      pieces.emplace_back(own);
      // The verb alone, so that a word may come between it and the quote.
      if (own.ends_with(" '")) pieces.emplace_back(own.substr(0, own.size() - 2));
    }
    pieces.insert(pieces.end(), row.third.begin(), row.third.end());
  }
  // The tagged form and its tags are not in the rows, so they have to be added here to turn up in
  // the random lines.
  pieces.emplace_back(kLongWayTaggedShout);
  pieces.insert(pieces.end(), kLongWayTags.begin(), kLongWayTags.end());
  return pieces;
}

// A profile with each channel's switches drawn at random, so that lines
// that hold the phrases of several channels show which one takes them.
ProfileSettings RandomProfile(TestRandom& random) {
  ProfileSettings settings;
  for (const Channel channel : kAllChannels) {
    // The low bit is capture and the next one gag, so 0 turns the channel off and 2 means gag
    // only.
    const std::size_t draw = random.Next() % 4;
    settings.Switches(channel) = {(draw & 1) != 0, (draw & 2) != 0};
  }
  return settings;
}

// The table's cases run under the name Cases/ClassifyLineTest, so a test filter of
// ClassifyLineTest.* picks this test but not those.
TEST(ClassifyLineTest, AgreesWithTheLongWayOnRandomLines) {
  const std::vector<std::string> pieces = RandomLinePieces();
  ProfileSettings all;
  // Captures on each channel but gags only on Say, so a line credited to Say instead of another
  // channel, or the reverse, shows up in the gag switch.
  for (const Channel channel : kAllChannels)
    all.Switches(channel) = {true, channel == Channel::Say};
  TestRandom random(99);
  for (int round = 0; round < 20000; ++round) {
    std::string line;
    // Six pieces leave room for phrases of several channels in one line, which is what puts the
    // order of the channels to the test.
    for (int i = 0; i < 6; ++i) line += pieces[random.Next() % pieces.size()];
    const std::string plain = StripColourCodes(line);
    const ProfileSettings drawn = RandomProfile(random);
    // In the first two profiles each channel is on; the drawn one also has channels that are off,
    // which the search must pass over.
    const std::array<const ProfileSettings*, 3> profiles = {&all, &kAll, &drawn};
    for (const ProfileSettings* settings : profiles) {
      const Classification quick = ClassifyLine(line, plain, *settings);
      const Classification long_way = ClassifyTheLongWay(line, plain, *settings);
      ASSERT_EQ(quick.matched, long_way.matched) << testing::PrintToString(line);
      // An unmatched line is settled by the check above; the switches matter only once both
      // classifiers have found a channel.
      if (quick.matched) {
        ASSERT_EQ(quick.capture, long_way.capture) << testing::PrintToString(line);
        ASSERT_EQ(quick.gag, long_way.gag) << testing::PrintToString(line);
      }
    }
  }
}

}  // namespace
}  // namespace vesk
