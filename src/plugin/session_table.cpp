// The table of session slots: finding a session's slot by the host's session
// number, allocating a free one with the session's settings, releasing it,
// and the three session lifecycle events.
#include "plugin/min_max.h"
#include "plugin/plugin_constants.h"
#include "plugin/vesk_plugin.h"
#include "settings/persistence.h"

namespace vesk {

SlotIndex VeskPlugin::NewSessionSlot(std::int32_t handle, std::int32_t key) {
  FoundSession found = FindHostSession(handle);
  if (!found.found) return kNoSlot;
  // The scan goes one place past the slots counted so far: with slots 0 to 2 taken and
  // slots_in_use_ at 3, it reaches the free slot 3. At 50 the bound stays at 49, the last valid
  // index.
  for (SlotIndex i = 0; i <= MinOf(slots_in_use_, kSlotCount - 1); ++i) {
    if (!slot(i).InUse) {
      AllocateSlot(i, key, *found.session);
      return i;
    }
  }
  ShowMessage("Open window limit exceeded for " + std::string(kDisplayName) +
                  " plugin. Functionality cannot be assured until extra windows are closed.",
              false);
  return kNoSlot;
}

// ReleaseSessionSlot resets only part of a slot, so whatever a former session may have left, such
// as its held-back text, is cleared here before reuse.
void VeskPlugin::AllocateSlot(SlotIndex index, std::int32_t key, HostSession& session) {
  SessionSlot& allocated = slot(index);
  allocated.InUse = true;
  allocated.SessionKey = key;
  allocated.PromptSeen = false;
  allocated.ParsingActive = true;
  filter_.EmptyHeldBackText(index, slot(index));
  allocated.DebugText.clear();
  allocated.VisibleLineSincePrompt = false;
  allocated.LineSincePrompt = false;
  allocated.EchoOff = false;
  allocated.MudTextTail.clear();
  LoadProfileSettings(store_, session, allocated.Settings);
  // Reusing slot 1 while the mark is 3 leaves it at 3; taking slot 3 raises it to 4. No used slot
  // may lie at or above the mark.
  slots_in_use_ = MaxOf(slots_in_use_, index + 1);
}

void VeskPlugin::ReleaseSessionSlot(std::int32_t handle) {
  const SlotIndex index = GetSessionSlot(handle);
  if (index == kNoSlot) return;
  SessionSlot& released = slot(index);
  released.InUse = false;
  released.Settings.ProfileName = std::string(kDefaultSection);
  released.DebugText.clear();
  released.VisibleLineSincePrompt = false;
  released.LineSincePrompt = false;
  // Only freeing the topmost slot can lower the mark. With slots 0 and 2 in use, freeing 2 sets it
  // to 2, then the loop finds slot 0 and ends with 1.
  if (index == slots_in_use_ - 1) {
    slots_in_use_ = index;
    for (SlotIndex j = 0; j <= MaxOf(index - 1, 0); ++j) {
      if (slot(j).InUse) slots_in_use_ = j + 1;
    }
  }
}

FoundSession VeskPlugin::FindHostSession(std::int32_t handle) {
  const std::int32_t count = host_->SessionCount();
  if (count < 1) return {};
  for (std::int32_t k = 0; k < count; ++k) {
    if (host_->Session(k)->Handle() == handle) return {true, host_->Session(k)};
  }
  return {};
}

void VeskPlugin::IzMUDPlugin_OpenThread(std::int32_t H, const std::string& /*Name*/,
                                        const std::string& /*Host*/, std::int32_t /*Port*/) {
  // Called for its side effect: the slot is allocated and the profile loaded as soon as the
  // session opens.
  GetSessionSlot(H);
}

void VeskPlugin::IzMUDPlugin_CloseThread(std::int32_t H) { ReleaseSessionSlot(H); }

void VeskPlugin::IzMUDPlugin_OnDisconnect(std::int32_t H) {
  const SlotIndex index = GetSessionSlot(H);
  // The slot itself stays allocated, with its settings, until CloseThread.
  if (index != kNoSlot) filter_.EmptyHeldBackText(index, slot(index));
}

}  // namespace vesk
