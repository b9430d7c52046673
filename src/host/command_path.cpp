/*
 * Runs a command line by cutting it into parts and testing each part in a fixed order: alias name,
 * then command character, then plain text. An alias's value goes back through the same cutting one
 * level deeper, so aliases can name other aliases. Outcomes are handed to the session object, in
 * the order of the parts.
 */
#include "host/command_path.h"

#include "host/text_case.h"
#include "plugin/platform_error.h"

namespace vesk {
namespace {

// Deep enough for any sensible nesting; an alias that runs itself stops here
// instead of exhausting the stack.
constexpr int kMaxAliasDepth = 32;

void RunCommandText(CommandLineSession& session, const CommandDefinitions& commands,
                    std::string_view text, int depth);

void RunHostCommand(CommandLineSession& session, const CommandDefinitions& commands,
                    std::string_view command) {
  // Only the first blank separates: "say  hi" with two blanks leaves " hi" as the rest.
  const std::size_t word_end = command.find(' ');
  const std::string_view word = command.substr(0, word_end);
  const std::string rest(word_end == std::string_view::npos ? std::string_view()
                                                            : command.substr(word_end + 1));
  // Tested before the plugin's words, so a definition of "say" is not reached from here.
  if (EqualNoCase(word, "say")) {
    session.Say(rest);
  } else if (const std::optional<std::int32_t> com_id = commands.Find(word);
             com_id && !word.empty()) {
    session.RunPluginCommand(*com_id, rest);
  } else {
    session.UnknownCommand(command);
  }
}

void RunCommandPart(CommandLineSession& session, const CommandDefinitions& commands,
                    std::string_view part, int depth) {
  // The whole part must equal the alias name, so a name followed by arguments does not match.
  // Coming first, an alias can also take over a part that begins with the command character.
  if (const std::string* alias = session.FindAlias(std::string(part)); alias != nullptr) {
    // The typed line has depth 0 and alias values run at depths 1 to 32; an alias met at depth 32
    // throws. Parts already run are not undone.
    if (depth >= kMaxAliasDepth) {
      throw HostError("aliases nested too deeply at \"" + std::string(part) + "\"");
    }
    // A copy: the alias may be redefined while its commands run.
    const std::string value = *alias;
    RunCommandText(session, commands, value, depth + 1);
  } else if (!part.empty() && part.front() == session.CommandChar()) {
    RunHostCommand(session, commands, part.substr(1));
  } else {
    session.SendToMud(part);
  }
}

void RunCommandText(CommandLineSession& session, const CommandDefinitions& commands,
                    std::string_view text, int depth) {
  const char separator = session.Separator();
  // Empty parts count too: with ';' as separator, "a;;b" runs "a", "" and "b", and an empty text
  // runs one empty part.
  while (true) {
    const std::size_t end = text.find(separator);
    RunCommandPart(session, commands, text.substr(0, end), depth);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

void RunCommandLine(CommandLineSession& session, const CommandDefinitions& commands,
                    std::string_view line) {
  RunCommandText(session, commands, line, 0);
}

}  // namespace vesk
