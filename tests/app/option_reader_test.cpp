/*
 * Runs ReadCommandLine on lists of words against a fixed set of three options, one of each kind,
 * and compares everything that came of it. ReadWords gives each option an action that records its
 * value, then folds the recorded options, the operands, the help mark and the text of a UsageError
 * into one Read. The table can thus state in one value both what a command line gives and how far
 * it got before an error. The text shown for a usage error is checked on its own at the end.
 */
#include "app/option_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/input_error.h"

namespace vesk {
namespace {

// What a command made of the words: each option taken as "NAME=VALUE" in
// the order taken, the operands, help; or the message of the usage error.
struct Read {
  // A flag has no value to show, so it is recorded with nothing after the sign, as "--flag=". That
  // looks the same as an option given an empty value.
  std::vector<std::string> taken;
  std::vector<std::string> operands;
  bool help = false;
  // Stays empty unless a UsageError was caught.
  std::string error;
  // Compares all four fields, so a case that ends in the right error still fails if the wrong
  // options were taken before it.
  friend bool operator==(const Read&, const Read&) = default;
};

void PrintTo(const Read& read, std::ostream* out) {
  *out << "taken {";
  for (const auto& each : read.taken) *out << " [" << each << "]";
  *out << " } operands {";
  for (const auto& each : read.operands) *out << " [" << each << "]";
  *out << " } help " << read.help << " error [" << read.error << "]";
}

Read Took(std::vector<std::string> taken, std::vector<std::string> operands = {}) {
  return {std::move(taken), std::move(operands), false, ""};
}
Read Operands(std::vector<std::string> operands) { return Took({}, std::move(operands)); }
Read Help() { return {{}, {}, true, ""}; }
// The second argument lists the options whose actions had already run when the error came. It is
// empty for a fault in the words themselves, which is found before the first action.
Read Fails(std::string error, std::vector<std::string> taken = {}) {
  return {std::move(taken), {}, false, std::move(error)};
}

Read ReadWords(const std::vector<std::string>& words) {
  Read read;
  // Makes the action for one option. The action holds a reference to the local Read and a view of
  // the name, so it must not outlive this call; the names passed below are literals and stay
  // valid.
  const auto record = [&read](std::string_view name) {
    return [&read, name](const std::string& value) {
      // A value a command cannot use, told from inside its option.
      if (value == "bad") throw UsageError(std::string(name) + " bad: refused");
      read.taken.push_back(std::string(name) + "=" + value);
    };
  };
  const Option options[] = {
      {"--flag", OptionKind::Flag, record("--flag")},
      {"--value", OptionKind::Value, record("--value")},
      {"--list", OptionKind::Values, record("--list")},
  };
  try {
    // When this throws, the two assignments after it are skipped: operands and help keep their
    // defaults, while taken keeps what the actions had recorded by then.
    const CommandLine line = ReadCommandLine(words, options);
    read.operands = line.operands;
    read.help = line.help;
  } catch (const UsageError& error) {
    read.error = error.what();
  }
  return read;
}

struct ReaderCase {
  const char* label;
  std::vector<std::string> words;
  Read expected;
};

void PrintTo(const ReaderCase& item, std::ostream* out) { *out << item.label; }

class OptionReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(OptionReaderTest, SortsTheWords) {
  EXPECT_EQ(ReadWords(GetParam().words), GetParam().expected);
}

// The rows show two passes: the words are sorted first, and the actions run after that. So
// "--value 1 --fast" takes nothing, and a help word anywhere among the options leaves every action
// unrun, even one that would refuse its value. In "--list a b --flag c" the list takes a and b,
// the flag ends it, and c is left as an operand because a flag takes no value.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionReaderTest,
    ::testing::Values(
        ReaderCase{"Nothing", {}, Took({})},
        ReaderCase{"OperandsAndTheStandardInput", {"a", "-", "b"}, Operands({"a", "-", "b"})},
        ReaderCase{"Flag", {"--flag"}, Took({"--flag="})},
        ReaderCase{"ValueInTheNextWord", {"--value", "x"}, Took({"--value=x"})},
        ReaderCase{"ValueAfterEquals", {"--value=x=y"}, Took({"--value=x=y"})},
        ReaderCase{"EmptyValueAfterEquals", {"--value="}, Took({"--value="})},
        ReaderCase{"NextWordIsTheValueWhateverItLooksLike",
                   {"--value", "--help"},
                   Took({"--value=--help"})},
        ReaderCase{"ValuesUpToTheNextOption",
                   {"--list", "a", "b", "--flag", "c"},
                   Took({"--list=a", "--list=b", "--flag="}, {"c"})},
        ReaderCase{"ValuesAfterEqualsAreOne", {"--list=a", "b"}, Took({"--list=a"}, {"b"})},
        ReaderCase{"InTheOrderGiven",
                   {"--value", "1", "x", "--flag", "--value", "2"},
                   Took({"--value=1", "--flag=", "--value=2"}, {"x"})},
        ReaderCase{"DoubleDashEndsTheOptions",
                   {"--flag", "--", "--flag", "-h"},
                   Took({"--flag="}, {"--flag", "-h"})},
        ReaderCase{"HelpTakesNoOption", {"--flag", "--value", "1", "-h"}, Help()},
        ReaderCase{"HelpWinsOverAFault", {"--fast", "--flag=1", "--help"}, Help()},
        ReaderCase{"HelpWinsOverABadValue", {"--value", "bad", "--help"}, Help()},
        ReaderCase{"UnknownOption", {"--fast"}, Fails("--fast: unknown option")},
        ReaderCase{"UnknownOptionWithAValue", {"--fast=1"}, Fails("--fast: unknown option")},
        ReaderCase{"UnknownShortOption", {"-x"}, Fails("-x: unknown option")},
        ReaderCase{"ValueMissing", {"x", "--value"}, Fails("--value: needs a value")},
        ReaderCase{"ValuesMissing", {"--list"}, Fails("--list: needs a value")},
        ReaderCase{
            "ValuesMissingBeforeAnOption", {"--list", "--flag"}, Fails("--list: needs a value")},
        ReaderCase{"FlagWithAValue", {"--flag=1"}, Fails("--flag: takes no value")},
        ReaderCase{"TheFirstFaultIsTold", {"--fast", "--value"}, Fails("--fast: unknown option")},
        ReaderCase{"AFaultOfTheWordsComesBeforeAnyOptionIsTaken",
                   {"--value", "1", "--fast"},
                   Fails("--fast: unknown option")},
        ReaderCase{"ABadValueStopsTheOptionsAfterIt",
                   {"--flag", "--value", "bad", "--value", "2"},
                   Fails("--value bad: refused", {"--flag="})}),
    [](const auto& info) { return std::string(info.param.label); });

// The first argument opens the message and the second names the command in the hint. The hint does
// not join the two, or the second case would read "vesk proxy proxy". An empty command leaves no
// extra space before "--help".
TEST(UsageErrorTextTest, IsTheMessageAndTheHintToTheCommandsHelp) {
  EXPECT_EQ(UsageErrorText("vesk", "replay", "--fast: unknown option"),
            "vesk: --fast: unknown option\nTry 'vesk replay --help'.\n");
  EXPECT_EQ(UsageErrorText("vesk proxy", "proxy", "--listen: needs a value"),
            "vesk proxy: --listen: needs a value\nTry 'vesk proxy --help'.\n");
  EXPECT_EQ(UsageErrorText("vesk", "", "unknown command \"x\""),
            "vesk: unknown command \"x\"\nTry 'vesk --help'.\n");
}

}  // namespace
}  // namespace vesk
