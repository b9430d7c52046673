#include "filter/classifier.h"

#include <gtest/gtest.h>

#include <optional>

#include "filter/colour_codes.h"

namespace vesk {
namespace {

// A profile with exactly the given channels' switches on.
ProfileSettings With(std::initializer_list<std::pair<Channel, ChannelSwitches>> channels) {
  ProfileSettings settings;
  settings.Channels = {};
  for (const auto& [channel, switches] : channels) settings.Switches(channel) = switches;
  return settings;
}

constexpr ChannelSwitches kBoth{true, true};
constexpr ChannelSwitches kCaptureOnly{true, false};
constexpr ChannelSwitches kGagOnly{false, true};

struct ClassifierCase {
  std::string line;
  ProfileSettings settings;
  std::optional<ChannelSwitches> verdict;  // nullopt: no channel matches
};

void PrintTo(const ClassifierCase& c, std::ostream* out) { *out << testing::PrintToString(c.line); }

class ClassifyLineTest : public testing::TestWithParam<ClassifierCase> {};

TEST_P(ClassifyLineTest, FindsTheChannelAndItsSwitches) {
  const ClassifierCase& c = GetParam();
  const Classification result = ClassifyLine(c.line, StripColourCodes(c.line), c.settings);
  ASSERT_EQ(result.matched, c.verdict.has_value());
  if (c.verdict) {
    EXPECT_EQ(result.capture, c.verdict->Capture);
    EXPECT_EQ(result.gag, c.verdict->Gag);
  }
}

const ProfileSettings kAll = With({{Channel::Tell, kBoth}, {Channel::Whisper, kBoth},
                                   {Channel::Question, kBoth}, {Channel::Say, kBoth},
                                   {Channel::Yell, kBoth}, {Channel::Narrate, kBoth},
                                   {Channel::Chat, kBoth}, {Channel::Shout, kBoth},
                                   {Channel::Imm, kBoth}, {Channel::Specials, kBoth}});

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
        // The earlier channel in test order wins, with its own switches.
        ClassifierCase{"Bob chats 'Ann says 'x''",
                       With({{Channel::Chat, kGagOnly}, {Channel::Say, kCaptureOnly}}), kGagOnly},
        // The own-form test reads the stripped line, the search the raw one.
        ClassifierCase{"Bob says\x1b[0m 'hi'", With({{Channel::Say, kBoth}}), std::nullopt},
        ClassifierCase{"Bob says 'hi\x1b[0m'", With({{Channel::Say, kBoth}}), kBoth},
        ClassifierCase{"'", kAll, std::nullopt}, ClassifierCase{"", kAll, std::nullopt}));

}  // namespace
}  // namespace vesk
