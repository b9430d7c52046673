/*
 * Checks ParseReplayOptions, which accepts either a log with its replay options or a script with a
 * trace file. The first tests read accepted arguments into the options; a table then pairs refused
 * arguments with the exact UsageError text. The last test reads the usage text itself and compares
 * it with the channels and setting keys the program knows, so a new key or channel must be
 * reflected there.
 */
#include "app/replay_options.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/input_error.h"
#include "plugin/channel.h"
#include "settings/persistence.h"

namespace vesk {
namespace {

ReplayOptions Parse(std::vector<std::string> arguments) { return ParseReplayOptions(arguments); }

TEST(ReplayOptionsTest, ScriptModeTakesScriptTraceAndPluginDir) {
  // Both ways of giving a value are used: the next argument, and the text after an equals sign.
  const auto options = Parse({"--script", "a.jsonl", "--trace=out.jsonl", "--plugin-dir", "/data"});
  EXPECT_EQ(options.script, "a.jsonl");
  EXPECT_EQ(options.trace, "out.jsonl");
  EXPECT_EQ(options.plugin_dir, "/data");
  EXPECT_FALSE(options.log);
}

TEST(ReplayOptionsTest, LogModeTakesItsOptions) {
  // In --set=TimeStampFormat=hh:nn the first equals sign ends the option name and the second parts
  // the key from its value, so the rest must be split once more.
  const auto options = Parse({"--chunk-size", "7", "--set", "TellGag=1",
                              "--set=TimeStampFormat=hh:nn", "--clock", "2026-03-04T05:06:07",
                              "--capture", "cap.txt", "--summary", "--release-at-end", "game.log"});
  EXPECT_EQ(options.log, "game.log");
  EXPECT_EQ(options.chunk_size, 7u);
  EXPECT_EQ(options.settings.at("TellGag"), "1");
  EXPECT_EQ(options.settings.at("TimeStampFormat"), "hh:nn");
  EXPECT_EQ(options.clock, (LocalTime{2026, 3, 4, 5, 6, 7}));
  EXPECT_EQ(options.capture, "cap.txt");
  EXPECT_TRUE(options.summary);
  EXPECT_TRUE(options.release_at_end);
}

TEST(ReplayOptionsTest, DefaultsAndStandardInput) {
  const auto options = Parse({"-"});
  // A single dash begins like an option but must be taken as the log, and it is stored unchanged.
  EXPECT_EQ(options.log, "-");
  EXPECT_EQ(options.chunk_size, kDefaultChunkSize);
  EXPECT_TRUE(options.settings.empty());
  EXPECT_FALSE(options.clock);
  EXPECT_FALSE(options.summary);
  EXPECT_FALSE(options.release_at_end);
}

TEST(ReplayOptionsTest, LogFolderServesBothModes) {
  EXPECT_EQ(Parse({"--log-dir", "logs", "game.log"}).log_dir, "logs");
  // --log-dir is allowed with a script, unlike the options listed in the table's
  // ScriptWithLogOption message.
  EXPECT_EQ(Parse({"--script", "a.jsonl", "--trace", "t.jsonl", "--log-dir=logs"}).log_dir, "logs");
  EXPECT_FALSE(Parse({"game.log"}).log_dir);
}

TEST(ReplayOptionsTest, ChunkSizeMayBeTheLargestAllowed) {
  // The limit itself is accepted; a row of the table below tries 16777217 and is refused.
  EXPECT_EQ(Parse({"--chunk-size", std::to_string(kMaxChunkSize), "x"}).chunk_size, kMaxChunkSize);
}

TEST(ReplayOptionsTest, HelpNeedsNothingElse) {
  EXPECT_TRUE(Parse({"--help"}).help);
  EXPECT_TRUE(Parse({"-h"}).help);
}

TEST(ReplayOptionsTest, HelpWinsOverOptionsThatAreNoUse) {
  // A chunk size of 0 and --fast are each refused on their own, and both stand before --help, so
  // errors must not be raised before the whole list has been searched for help.
  EXPECT_TRUE(Parse({"--chunk-size", "0", "--fast", "--help"}).help);
  EXPECT_TRUE(Parse({"--script", "a.jsonl", "x", "-h"}).help);
}

// The store's sections are named in its characters, as "vesk settings"
// names them.
TEST(ReplayOptionsTest, TheProfileIsNamedInTheHostsCharacters) {
  // The two UTF-8 bytes C3 AB encode U+00EB, which becomes the single byte EB in Latin-1.
  EXPECT_EQ(Parse({"--profile", "Zo\xC3\xAB", "x.log"}).profile, "Zo\xEB");
}

TEST(ReplayOptionsTest, ALogNamedLikeAnOptionFollowsTheDoubleDash) {
  // After "--" a leading dash no longer marks an option, so the name is taken as it is.
  EXPECT_EQ(Parse({"--", "-odd.log"}).log, "-odd.log");
}

struct BadOptions {
  const char* label;
  std::vector<std::string> arguments;
  // The full text of the error, which begins with the option or argument at fault.
  const char* message;
};

// Lets GoogleTest print the label of a failing row rather than its raw bytes.
void PrintTo(const BadOptions& item, std::ostream* out) { *out << item.label; }

class ReplayOptionsErrorTest : public ::testing::TestWithParam<BadOptions> {};

TEST_P(ReplayOptionsErrorTest, NamesTheOption) {
  const BadOptions& item = GetParam();
  try {
    ParseReplayOptions(item.arguments);
    FAIL() << "accepted";
  } catch (const UsageError& error) {
    EXPECT_EQ(std::string(error.what()), item.message);
  }
}

// The numbers cover both ends of the range: 0 lies just below it and 16777217 just above. The very
// long number does not fit in 64 bits and must give the same message instead of wrapping round to
// an allowed value. February 30 has the right form but is no date. The bytes E2 82 AC are U+20AC,
// which has no place among characters up to U+00FF. Each label becomes part of a test name, so it
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, ReplayOptionsErrorTest,
    ::testing::Values(
        BadOptions{"Nothing", {}, "replay: expected a LOG file, '-' or --script FILE --trace OUT"},
        BadOptions{"UnknownOption", {"--fast", "x"}, "--fast: unknown option"},
        BadOptions{"MissingValue", {"x", "--chunk-size"}, "--chunk-size: needs a value"},
        BadOptions{"ZeroChunk",
                   {"--chunk-size", "0", "x"},
                   "--chunk-size 0: expected a whole number from 1 to 16777216"},
        BadOptions{"NegativeChunk",
                   {"--chunk-size=-5", "x"},
                   "--chunk-size -5: expected a whole number from 1 to 16777216"},
        BadOptions{"WordChunk",
                   {"--chunk-size", "12k", "x"},
                   "--chunk-size 12k: expected a whole number from 1 to 16777216"},
        BadOptions{"HugeChunk",
                   {"--chunk-size", "16777217", "x"},
                   "--chunk-size 16777217: expected a whole number from 1 to 16777216"},
        BadOptions{"ChunkBeyondAnyNumber",
                   {"--chunk-size", "99999999999999999999999", "x"},
                   "--chunk-size 99999999999999999999999: expected a whole number from 1 to "
                   "16777216"},
        BadOptions{"UnknownSetting",
                   {"--set", "TellGags=1", "x"},
                   "--set TellGags=1: unknown setting \"TellGags\""},
        BadOptions{"SwitchValue",
                   {"--set", "TellGag=yes", "x"},
                   "--set TellGag=yes: TellGag is a switch and takes 0 or 1"},
        BadOptions{"NoEquals", {"--set", "TellGag", "x"}, "--set TellGag: expected KEY=VALUE"},
        BadOptions{"TextAboveLatin1",
                   {"--set", "LogToDirectory=\xe2\x82\xac", "x"},
                   "--set LogToDirectory=\xe2\x82\xac: code point U+20AC is above U+00FF and "
                   "stands for no host character"},
        BadOptions{"BadClock",
                   {"--clock", "2026-02-30T00:00:00", "x"},
                   "--clock 2026-02-30T00:00:00: expected a time of the form YYYY-MM-DDTHH:MM:SS"},
        BadOptions{
            "ScriptWithoutTrace", {"--script", "a"}, "--script: needs --trace OUT for the trace"},
        BadOptions{"TraceWithoutScript", {"--trace", "a", "x"}, "--trace: only with --script FILE"},
        BadOptions{"ScriptAndLog",
                   {"--script", "a", "--trace", "b", "x"},
                   "x: give a log or --script, not both"},
        BadOptions{"ScriptWithLogOption",
                   {"--script", "a", "--trace", "b", "--set", "TellGag=1"},
                   "--script: --chunk-size, --capture, --set, --clock, --profile, --settings, "
                   "--summary and --release-at-end are for a log replay"},
        BadOptions{"SetWithProfile",
                   {"--profile", "Mage", "--set", "TellGag=1", "x.log"},
                   "--set: not with --profile, whose settings come from the settings store"},
        BadOptions{"SettingsWithoutAName",
                   {"--profile", "Mage", "--settings=", "x.log"},
                   "--settings: needs a file name"},
        BadOptions{"FlagWithAValue", {"--summary=1", "x"}, "--summary: takes no value"},
        BadOptions{"SettingsWithoutProfile",
                   {"--settings", "s.ini", "x.log"},
                   "--settings: only with --profile NAME"},
        BadOptions{"TwoLogs", {"x", "y"}, "y: only one log can be replayed at a time"}),
    [](const auto& info) { return std::string(info.param.label); });

// The usage lists what --set takes: every key but a channel's by its name,
// and every channel's name; with the lines of the rest of the usage.
TEST(ReplayOptionsTest, TheUsageNamesEveryKeyAndChannel) {
  const std::string usage = ReplayUsage();
  // The key list is cut out between "Keys: " and the first "--clock", so the check relies on that
  // option being described after the keys.
  const std::size_t from = usage.find("Keys: ");
  const std::size_t to = usage.find("--clock");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  // Reading by words ignores how the list is broken into lines.
  std::istringstream words(usage.substr(from, to - from));
  std::set<std::string> listed;
  for (std::string word; words >> word;) {
    // Names are followed by commas in the list; without removing them, "TellGag," would not match
    // its key. Other words, such as "Keys:", also land in the set but are not looked up.
    if (word.ends_with(',')) word.pop_back();
    listed.insert(word);
  }
  for (const Channel channel : kAllChannels) {
    const std::string name(ChannelName(channel));
    EXPECT_TRUE(listed.contains(name)) << name;
    // The full spellings of the channel's two keys are taken out, so an example in the usage that
    // writes one in full does not upset the check below.
    listed.erase(name + "Capture");
    listed.erase(name + "Gag");
  }
  for (const SettingKey& key : SettingKeys()) {
    const std::string name(key.name);
    // A key counts as a channel's by its ending alone. Such keys must be absent from the remaining
    // words, and all others must be present.
    const bool of_a_channel = name.ends_with("Capture") || name.ends_with("Gag");
    EXPECT_EQ(listed.contains(name), !of_a_channel) << name;
  }
  std::istringstream lines(usage);
  // The limit of 80 is counted in bytes, without the line end, which getline removes.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
}  // namespace vesk
