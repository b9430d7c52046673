// The plugin's record of one host session: its profile settings and the state
// that the filter and the commands keep between events. Slots live in a fixed
// table and are only marked in use or free.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugin/profile_settings.h"

namespace vesk {

using SlotIndex = std::int32_t;
inline constexpr SlotIndex kNoSlot = -1;

struct SessionSlot {
  ProfileSettings Settings;
  bool ParsingActive = true;  // the filter runs only while this is true
  bool InUse = false;
  std::int32_t SessionKey = 0;  // the host's SessionID for the session
  bool PromptSeen = false;      // a ">" has arrived since the session connected
  std::string HeldBackText;     // text that waits for the next chunk
  std::string DebugText;        // the last records of MUD and user text, for dumps
  bool VisibleLineSincePrompt = false;
  bool LineSincePrompt = false;

  // Whether the server has switched the client's echo off (as it does while a
  // passphrase is typed), and the last two characters of MUD text received,
  // so that the telnet command is still seen when a chunk border cuts it.
  bool EchoOff = false;
  std::string MudTextTail;

  // What the filter already knows of HeldBackText: its leading complete
  // lines that the next chunk's pass would cut in the same way again, and
  // how its unfinished last line was scanned.
  // Valid only while HeldBackText is the text of HeldBackLinesFor characters
  // that the filter left.
  struct KnownLine {
    std::uint32_t length = 0;  // without the CR LF that ends it
    bool has_escape = false;
  };
  struct KnownLines {
    std::vector<KnownLine> lines;
    std::size_t length = 0;  // of the text they take, CR LFs included
    // The unfinished last line, scanned without finding its line end.
    std::size_t rest_offset = 0;
    std::size_t rest_length = 0;
    bool rest_has_escape = false;
    bool rest_has_bare_return = false;

    void clear() {
      lines.clear();
      length = 0;
      rest_offset = 0;
      rest_length = 0;
      rest_has_escape = false;
      rest_has_bare_return = false;
    }
    void push_back(KnownLine line) {
      lines.push_back(line);
      length += line.length + 2;
    }
  };
  KnownLines HeldBackLines;
  std::size_t HeldBackLinesFor = 0;
};

}  // namespace vesk
