// The one reader of the vesk commands' words: options written "--name",
// "--name VALUE" or "--name=VALUE", "-h" or "--help", "--" before operands
// that begin with "-", and the operands among them.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

enum class OptionKind {
  Flag,   // "--name" alone
  Value,  // one value: "--name VALUE" (whatever the next word is) or "--name=VALUE"
  Values  // "--name=VALUE", or the words after "--name" up to the next option
};

// One option of a command: its name, its kind, and what it does with its
// value (the empty text for a flag). `take` may throw UsageError for a value
// it cannot use.
struct Option {
  std::string_view name;
  OptionKind kind;
  std::function<void(const std::string& value)> take;
};

struct CommandLine {
  // "-h" or "--help" came among the options: no option was taken.
  bool help = false;
  std::vector<std::string> operands;
};

// Reads a command's `words` against its `options`. First every word is
// sorted; then, unless help was asked for, each option given is taken in
// the order given. Throws UsageError naming the option: "--fast: unknown
// option", "--trace: needs a value", "--summary: takes no value", or what a
// `take` threw. Help asked for anywhere among the options wins over such a
// fault of the words.
CommandLine ReadCommandLine(std::span<const std::string> words, std::span<const Option> options);

// How every vesk command tells a usage error: "PREFIX: MESSAGE", then the
// hint "Try 'vesk COMMAND --help'." ("Try 'vesk --help'." for an empty
// `command`), each on its own line.
std::string UsageErrorText(std::string_view prefix, std::string_view command,
                           std::string_view message);

}  // namespace vesk
