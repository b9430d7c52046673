// The host's command path: how a command line typed in a session (or run by
// an alias) is split at the separator, how alias names, host commands behind
// the command character and the plugin's command words are told apart, and
// what is sent to the MUD. Shared by every host; each host says through a
// CommandLineSession what its session is and what each outcome does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/command_definitions.h"

namespace vesk {

// A session as the command path needs it.
class CommandLineSession {
 public:
  virtual ~CommandLineSession() = default;

  virtual char CommandChar() = 0;
  virtual char Separator() = 0;
  // The value of the session's alias `name`; nullptr when it has none. The
  // text must stay valid until the next call on this object.
  virtual const std::string* FindAlias(const std::string& name) = 0;

  // The host's "say" command: shows `text` as a line in the session's output.
  virtual void Say(const std::string& text) = 0;
  // A part that is no host command: the host sends it to the MUD.
  virtual void SendToMud(std::string_view part) = 0;
  // A plugin command word, with the rest of the part after the word and one
  // blank.
  virtual void RunPluginCommand(std::int32_t com_id, const std::string& com_str) = 0;
  // A host command (after the command character) that the host does not know.
  virtual void UnknownCommand(std::string_view command) = 0;
};

// Runs `line` on `session`: split at the session's separator; a part that
// equals one of the session's alias names runs the alias's value (through
// this same path); a part that starts with the command character is a host
// command ("say TEXT", or a word of `commands`); any other part is sent to
// the MUD. Throws HostError when aliases nest too deeply (an alias that runs
// itself).
void RunCommandLine(CommandLineSession& session, const CommandDefinitions& commands,
                    std::string_view line);

}  // namespace vesk
