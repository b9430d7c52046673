// The road of one chunk of game output: held-back text in front, cut into
// prompt blocks, filtered, and handed back to the host; and the release of
// the held-back text when the host says that the game has paused or ended.
#include "filter/chunk_filter.h"
#include "filter/colour_codes.h"
#include "filter/echo_state.h"
#include "filter/held_back_release.h"
#include "filter/line_filter.h"
#include "plugin/debug_buffer.h"
#include "plugin/plugin_constants.h"
#include "plugin/vesk_plugin.h"

namespace vesk {

// The filtering is written out here rather than in a function of its own,
// which would cost every chunk one more call.
void VeskPlugin::IzMUDPlugin_MUDInput(std::int32_t H, std::string& P) {
  const SlotIndex index = GetSessionSlot(H);
  if (index == kNoSlot) return;
  SessionSlot& session = slot(index);

  if (session.Settings.BufferDumpingEnabled) AppendDebugText(session.DebugText, 'm', P);
  FollowEcho(P, session.MudTextTail, session.EchoOff);

  std::string& held = session.HeldBackText;
  if (session.ParsingActive && !session.PromptSeen && P.find('>') != std::string::npos) {
    session.PromptSeen = true;
  }
  if (!session.ParsingActive || !session.PromptSeen) {
    // Unfiltered, the held-back text goes in front of the chunk.
    if (!held.empty()) P.insert(0, held);
    EmptyHeldBackText(index);
    return;
  }
  // The working text is the held-back text followed by the chunk, in the
  // held-back text's own storage, where what waits for the next chunk is
  // left.
  held.append(P);
  std::string& output = filter_.buffers.output;
  std::string& captured = filter_.buffers.captured;
  output.clear();
  output.reserve(held.size());  // the output is seldom longer than its input
  try {
    WorkingText working(held);
    LineFilter filter(session, captured, filter_.buffers.plain, time_stamp_, capture_observer_);
    FilterWorkingText(working, filter, session, output, filter_.buffers.blocks,
                      filter_.held_back_lines_of(index));
    SendCapturedLines(captured);
  } catch (...) {
    // A failed host call ends the event; the held-back text went into the
    // working text, and is gone with it.
    EmptyHeldBackText(index);
    captured.resize(kColourReset.size());
    throw;
  }
  P.swap(output);
}

void VeskPlugin::IzMUDPlugin_ReleaseHeldBackText(std::int32_t H, ReleaseKind Kind, std::string& P) {
  const SlotIndex index = GetSessionSlot(H);
  if (index == kNoSlot) return;
  SessionSlot& session = slot(index);
  std::string& output = filter_.buffers.output;
  output.clear();
  if (!session.ParsingActive || !session.PromptSeen) {
    // Unfiltered, whatever is held back is shown as it is.
    output.swap(session.HeldBackText);
    EmptyHeldBackText(index);
    P.swap(output);
    return;
  }
  std::string& captured = filter_.buffers.captured;
  try {
    LineFilter filter(session, captured, filter_.buffers.plain, time_stamp_, capture_observer_);
    ReleaseHeldBackText(Kind, session.HeldBackText, filter, session, output);
    // The text left is cut afresh by the next chunk.
    filter_.held_back_lines_of(index).clear();
    SendCapturedLines(captured);
  } catch (...) {
    EmptyHeldBackText(index);
    captured.resize(kColourReset.size());
    throw;
  }
  P.swap(output);
}

void VeskPlugin::EmptyHeldBackText(SlotIndex index) {
  slot(index).HeldBackText.clear();
  filter_.held_back_lines_of(index).clear();
}

void VeskPlugin::SendCapturedLines(std::string& captured) {
  if (captured.size() <= kColourReset.size()) return;
  captured.resize(captured.size() - 2);  // the last line's CR LF
  std::unique_ptr<HostSession> window = host_->Window(std::string(kCaptureWindowName));
  window->ShowText(captured, 0);
  captured.resize(kColourReset.size());
}

std::string VeskPlugin::TimeStamp(const std::string& pattern) {
  return host_->CurrentSession()->CallFunction(kFormatTimeFunction, {pattern});
}

void VeskPlugin::IzMUDPlugin_Parse(std::int32_t /*H*/, std::string& /*P*/, bool /*isprompt*/,
                                   bool& /*DoGag*/, bool& DoUpdate) {
  DoUpdate = false;
}

}  // namespace vesk
