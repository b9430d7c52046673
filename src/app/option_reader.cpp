/*
 * Sorts a command's words in one pass and acts on the options only afterwards. During the pass,
 * operands go straight into the result, usable options are queued with their values, and a fault
 * is kept rather than thrown. Once the last word is read, help returns first, a kept fault is
 * thrown next, and only then do the `take` callbacks run.
 */
#include "app/option_reader.h"

#include <optional>

#include "app/input_error.h"

namespace vesk {
namespace {

// "-" alone is an operand: the standard input.
bool IsOptionWord(std::string_view word) { return word.size() > 1 && word.front() == '-'; }

bool IsHelp(std::string_view word) { return word == "-h" || word == "--help"; }

// The result points into the caller's table and is kept in GivenOption until the callbacks run.
// The match is exact, and the first of two equal names wins.
const Option* FindOption(std::span<const Option> options, std::string_view name) {
  for (const Option& option : options) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

struct GivenOption {
  const Option* option;
  std::string value;
};

}  // namespace

CommandLine ReadCommandLine(std::span<const std::string> words, std::span<const Option> options) {
  CommandLine line;
  std::vector<GivenOption> given;
  // The first fault is told unless help comes after it, so the words after
  // a fault are still sorted.
  std::optional<UsageError> fault;
  const auto note = [&fault](const std::string& message) {
    if (!fault) fault.emplace(message);
  };
  bool options_ended = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (options_ended || !IsOptionWord(word)) {
      line.operands.push_back(word);
      continue;
    }
    if (word == "--") {
      options_ended = true;
      continue;
    }
    if (IsHelp(word)) {
      line.help = true;
      continue;
    }
    // Only a "--" word is split, at its first "=": "--trace=a=b" gives the name "--trace" and the
    // value "a=b", while "-x=1" is looked up whole.
    const std::size_t equals = word.starts_with("--") ? word.find('=') : std::string::npos;
    const std::string name = word.substr(0, equals);
    const Option* option = FindOption(options, name);
    if (option == nullptr) {
      note(name + ": unknown option");
      continue;
    }
    if (equals != std::string::npos) {
      if (option->kind == OptionKind::Flag) {
        note(name + ": takes no value");
      } else {
        // "--trace=" queues an empty value, which counts as given.
        given.push_back({option, word.substr(equals + 1)});
      }
      continue;
    }
    // An unchanged count after the switch means that no value was found.
    const std::size_t given_before = given.size();
    switch (option->kind) {
      case OptionKind::Flag:
        given.push_back({option, std::string()});
        break;
      case OptionKind::Value:
        // Even "--help" is swallowed here as a value, so `line.help` stays false for "--trace
        // --help".
        if (i + 1 < words.size()) given.push_back({option, words[++i]});
        break;
      case OptionKind::Values:
        // "--" ends the values too, but a lone "-" is taken as one.
        while (i + 1 < words.size() && !IsOptionWord(words[i + 1])) {
          given.push_back({option, words[++i]});
        }
        break;
    }
    if (given.size() == given_before) note(name + ": needs a value");
  }
  if (line.help) return line;
  if (fault) throw *fault;
  // When a `take` throws, the options before it have already been taken.
  for (const GivenOption& each : given) each.option->take(each.value);
  return line;
}

std::string UsageErrorText(std::string_view prefix, std::string_view command,
                           std::string_view message) {
  std::string text = std::string(prefix) + ": " + std::string(message) + "\nTry 'vesk ";
  if (!command.empty()) text += std::string(command) + " ";
  return text + "--help'.\n";
}

}  // namespace vesk
