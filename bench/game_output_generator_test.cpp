/*
 * Checks that the generator repeats itself byte for byte, streams the exact length asked for, and
 * produces a mix that exercises the filter. The first tests compare whole outputs or a hash of
 * them. The GeneratedMixTest cases share one 4 MiB text, made once for the suite, and run the
 * filter's own classifier and prompt detection over it, so they can fail through a change on
 * either side.
 */
#include "bench/game_output_generator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bench/split_mix.h"
#include "filter/classifier.h"
#include "filter/colour_codes.h"
#include "filter/line_end.h"
#include "filter/prompt.h"
#include "plugin/channel.h"
#include "plugin/profile_settings.h"

namespace vesk::bench {
namespace {

using namespace std::string_view_literals;

// 64-bit FNV-1a, which XORs each byte in before multiplying. The cast to unsigned char keeps the
// hash the same whether plain char is signed or not.
std::uint64_t Fnv1a(std::string_view text) {
  std::uint64_t hash = 0xCBF29CE484222325ULL;
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ULL;
  }
  return hash;
}

// Lines cut at every LF or CR that is not part of CR NUL; a pair CR LF or
// LF CR counts once. Close enough to the filter's cut for counting.
std::vector<std::string_view> Lines(std::string_view text) {
  // FindLineEnd gives the position just past the line end's first character, or 0 for none. In
  // "a\r\nb\n" it gives 2, the LF at index 2 makes a pair, and 3 characters are removed. Text
  // after the last line end, such as a closing prompt, is not returned.
  std::vector<std::string_view> lines;
  for (std::size_t end = FindLineEnd(text); end != 0; end = FindLineEnd(text)) {
    lines.push_back(text.substr(0, end - 1));
    const bool pair =
        end < text.size() && text[end] != text[end - 1] && (text[end] == kCR || text[end] == kLF);
    text.remove_prefix(pair ? end + 1 : end);
  }
  return lines;
}

TEST(SplitMix64Test, GivesTheReferenceSequence) {
  // The first outputs of splitmix64 for seed 0, as published with it.
  SplitMix64 random(0);
  EXPECT_EQ(random.Next(), 0xE220A8397B1DCDAFULL);
  EXPECT_EQ(random.Next(), 0x6E789E6AA1B965F4ULL);
  EXPECT_EQ(random.Next(), 0x06C45D188009454FULL);
}

TEST(GameOutputGeneratorTest, SameSeedGivesSameBytes) {
  EXPECT_EQ(GenerateGameOutput(42, 300000), GenerateGameOutput(42, 300000));
  // Catches a generator that ignores its seed, which the line above would let through.
  EXPECT_NE(GenerateGameOutput(42, 300000), GenerateGameOutput(43, 300000));
}

TEST(GameOutputGeneratorTest, PinsTheBytesOfSeedOne) {
  // Changing the generator changes every benchmark's input: do it on purpose
  // and update this value with it.
  EXPECT_EQ(Fnv1a(GenerateGameOutput(1, 1 << 20)), 0x0CF59CFC12A049A2ULL);
}

TEST(GameOutputGeneratorTest, StreamsExactlyTheBytesAskedForInBoundedPieces) {
  const std::string whole = GenerateGameOutput(7, 300000);
  // The sizes sit around the 64 KiB piece: 65537 needs a second piece of one byte, and 0 must not
  // call the sink at all, since an empty piece fails the check inside.
  for (std::uint64_t bytes : {0ULL, 1ULL, 65535ULL, 65536ULL, 65537ULL, 300000ULL}) {
    std::string joined;
    GenerateGameOutput(7, bytes, [&joined](std::string_view piece) {
      EXPECT_LE(piece.size(), 65536u);
      EXPECT_FALSE(piece.empty());
      joined.append(piece);
    });
    EXPECT_EQ(joined, whole.substr(0, bytes)) << bytes;
  }
}

class GeneratedMixTest : public testing::Test {
 protected:
  // Made once for all tests of the suite, which only read it.
  static void SetUpTestSuite() { text_ = new std::string(GenerateGameOutput(3, 4 << 20)); }
  static void TearDownTestSuite() { delete text_; }
  static std::string_view text() { return *text_; }

  static std::size_t CountMatches(const ProfileSettings& settings) {
    std::size_t matched = 0;
    for (std::string_view line : Lines(text())) {
      matched += ClassifyLine(line, StripColourCodes(line), settings).matched ? 1 : 0;
    }
    return matched;
  }

 private:
  static std::string* text_;
};

std::string* GeneratedMixTest::text_ = nullptr;

TEST_F(GeneratedMixTest, AboutOneLineInSevenIsAChannelLine) {
  ProfileSettings all;
  for (Channel channel : kAllChannels) all.Switches(channel) = {true, true};
  const double share =
      static_cast<double>(CountMatches(all)) / static_cast<double>(Lines(text()).size());
  // One in seven is about 0.14; the bounds leave room for changes in the mix.
  EXPECT_GT(share, 0.10);
  EXPECT_LT(share, 0.20);
}

TEST_F(GeneratedMixTest, EveryChannelSpeaks) {
  for (Channel channel : kAllChannels) {
    ProfileSettings only;
    // Clears the default switches first, so that a match can only come from the one channel turned
    // on next.
    only.Channels = {};
    only.Switches(channel) = {true, false};
    EXPECT_GT(CountMatches(only), 100u) << ChannelName(channel);
  }
}

TEST_F(GeneratedMixTest, HoldsEveryPromptShape) {
  const std::vector<std::string_view> starts = {
      "* HP:"sv,  "o HP:"sv, "S HP:"sv,   "R HP:"sv,
      " HP:"sv,   " R:"sv,   " S:"sv,     " SP:"sv,
      " DP:"sv,   " MV:"sv,  "I51 HP:"sv, "\r\0 "sv,
      "\r\0*"sv,  "\r\0-"sv, "\r\0="sv,   "\r\0+"sv,
      "\r\0\r"sv, "> "sv,    "] "sv,      "* Press <Return> to continue, q to quit *>"sv};
  for (std::string_view start : starts) {
    // A prompt at the start of a line (or a bare-return mark anywhere).
    bool found = false;
    for (std::size_t at = text().find(start); at != std::string_view::npos && !found;
         at = text().find(start, at + 1)) {
      // Marks that begin with CR are accepted anywhere because they follow other text on the same
      // line; the other shapes must start one.
      const bool line_start =
          start[0] == '\r' || at == 0 || text()[at - 1] == '\n' || text()[at - 1] == '\r';
      // The window of 200 characters keeps each check short instead of handing over the rest of
      // the 4 MiB.
      found = line_start && PromptLength(text().substr(at, 200)) > 0;
    }
    EXPECT_TRUE(found) << testing::PrintToString(std::string(start));
  }
}

TEST_F(GeneratedMixTest, HoldsEveryLineEndAndColours) {
  for (std::string_view part :
       {"\r\n"sv, "\n\r"sv, "\n\r\n"sv, "\r\0\r"sv, "\x1b[0m"sv, "\x1b[1;36m"sv, "\x1b[33m"sv}) {
    EXPECT_NE(text().find(part), std::string_view::npos)
        << testing::PrintToString(std::string(part));
  }
  bool lone_lf = false;
  bool lone_cr = false;
  // Starts at 1 and stops one short of the end, so both neighbours exist.
  for (std::size_t i = 1; i + 1 < text().size(); ++i) {
    const char before = text()[i - 1];
    const char after = text()[i + 1];
    lone_lf |= text()[i] == '\n' && before != '\r' && after != '\r';
    // A CR next to a NUL belongs to a bare return and does not count as a lone line end.
    lone_cr |=
        text()[i] == '\r' && before != '\n' && before != '\0' && after != '\n' && after != '\0';
  }
  EXPECT_TRUE(lone_lf);
  EXPECT_TRUE(lone_cr);
}

}  // namespace
}  // namespace vesk::bench
