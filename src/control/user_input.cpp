// Typed lines: recorded in the session's debug text, never changed.
#include "plugin/debug_buffer.h"
#include "plugin/vesk_plugin.h"

namespace vesk {

void VeskPlugin::IzMUDPlugin_UserInput(std::int32_t H, std::string& P, bool& /*SendToMUD*/) {
  const SlotIndex index = GetSessionSlot(H);
  if (index == kNoSlot) return;
  SessionSlot& session = slot(index);
  // What is typed while the server hides the echo is a passphrase: it must
  // not end up in a dump that users are asked to send in.
  AppendDebugText(session.DebugText, 'u', session.EchoOff ? kHiddenInput : std::string_view(P));
}

}  // namespace vesk
