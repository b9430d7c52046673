// The plugin's record of one host session: its profile settings and the state
// that the filter and the commands keep between events. Slots live in a fixed
// table and are only marked in use or free.
#pragma once

#include <cstdint>
#include <string>

#include "plugin/profile_settings.h"

namespace vesk {

using SlotIndex = std::int32_t;
inline constexpr SlotIndex kNoSlot = -1;
// The slot table's size: the sessions that the plugin filters at once.
inline constexpr SlotIndex kSlotCount = 50;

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
};

}  // namespace vesk
