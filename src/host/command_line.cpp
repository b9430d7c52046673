// The host's command lines: separators, aliases, host commands and plugin
// command words.
#include <cctype>

#include "host/sim_host.h"
#include "host/text_case.h"
#include "plugin/platform_error.h"

namespace vesk {
namespace {

// Deep enough for any sensible nesting; an alias that runs itself stops here
// instead of exhausting the stack.
constexpr int kMaxAliasDepth = 32;

}  // namespace

void SimHost::RunCommandLine(std::int32_t handle, const std::string& line) {
  RunCommandText(handle, line, 0);
}

void SimHost::RunCommandText(std::int32_t handle, std::string_view text, int depth) {
  const char separator = SessionAt(handle).declaration.separator;
  while (true) {
    const std::size_t end = text.find(separator);
    RunCommandPart(handle, text.substr(0, end), depth);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

void SimHost::RunCommandPart(std::int32_t handle, std::string_view part, int depth) {
  SessionState& session = SessionAt(handle);
  const auto alias = session.pane.aliases.find(std::string(part));
  if (alias != session.pane.aliases.end()) {
    if (depth >= kMaxAliasDepth) {
      throw HostError("aliases nested too deeply at \"" + alias->first + "\"");
    }
    // A copy: the alias may be redefined while its commands run.
    const std::string value = alias->second.value;
    RunCommandText(handle, value, depth + 1);
  } else if (!part.empty() && part.front() == session.declaration.command_char) {
    RunHostCommand(handle, part.substr(1));
  } else {
    session.sent.emplace_back(part);
  }
}

void SimHost::RunHostCommand(std::int32_t handle, std::string_view command) {
  const std::size_t word_end = command.find(' ');
  const std::string_view word = command.substr(0, word_end);
  const std::string rest(word_end == std::string_view::npos ? std::string_view()
                                                            : command.substr(word_end + 1));
  if (EqualNoCase(word, "say")) {
    SessionAt(handle).pane.text += rest + "\r\n";
  } else if (const std::optional<std::int32_t> com_id = commands_.Find(word);
             com_id && !word.empty()) {
    RunPluginCommand(handle, *com_id, rest);
  } else {
    SessionAt(handle).unknown_commands.emplace_back(command);
  }
}

void SimHost::RunPluginCommand(std::int32_t handle, std::int32_t com_id,
                               const std::string& com_str) {
  if (plugin_ == nullptr) throw HostError("no plugin is loaded to run its commands");
  observer_.OnPluginCommandStart(handle, com_id, com_str);
  std::optional<std::string> error;
  try {
    plugin_->IzMUDPlugin_plugCommand(handle, com_id, com_str, "");
  } catch (const PlatformError& failure) {
    // The host is this event's boundary: it reports the failure and carries on.
    error = failure.what();
  }
  observer_.OnPluginCommandEnd(handle, com_id, com_str, error);
}

}  // namespace vesk
