// The plugin's events of the game's text: each chunk on its road through the
// filter, and the release of the held-back text when the host says that the
// game has paused or ended.
#include "filter/echo_state.h"
#include "filter/game_text_filter.h"
#include "plugin/debug_buffer.h"
#include "plugin/plugin_constants.h"
#include "plugin/vesk_plugin.h"

namespace vesk {

void VeskPlugin::IzMUDPlugin_MUDInput(std::int32_t H, std::string& P) {
  const SlotIndex index = GetSessionSlot(H);
  if (index == kNoSlot) return;
  SessionSlot& session = slot(index);
  if (session.Settings.BufferDumpingEnabled) AppendDebugText(session.DebugText, 'm', P);
  FollowEcho(P, session.MudTextTail, session.EchoOff);
  filter_.FilterChunk(index, session, P);
}

void VeskPlugin::IzMUDPlugin_ReleaseHeldBackText(std::int32_t H, ReleaseKind Kind, std::string& P) {
  const SlotIndex index = GetSessionSlot(H);
  if (index == kNoSlot) return;
  filter_.ReleaseHeldBack(index, slot(index), Kind, P);
}

void VeskPlugin::ShowCapturedText(const std::string& text) {
  host_->Window(std::string(kCaptureWindowName))->ShowText(text, 0);
}

std::string VeskPlugin::TimeStamp(const std::string& pattern) {
  return host_->CurrentSession()->CallFunction(kFormatTimeFunction, {pattern});
}

void VeskPlugin::IzMUDPlugin_Parse(std::int32_t /*H*/, std::string& /*P*/, bool /*isprompt*/,
                                   bool& /*DoGag*/, bool& DoUpdate) {
  DoUpdate = false;
}

}  // namespace vesk
