// Replays a raw log of game output through the plugin in one simulated
// session, as the host would receive it from the network: chunk by chunk,
// the main window's text written out as it comes. Memory stays flat: neither
// the log nor the output is kept whole.
#pragma once

#include <cstdio>

#include "app/progress.h"
#include "app/replay_options.h"

namespace vesk {

struct LogReplayStreams {
  int input = 0;   // the log when it is "-"
  int output = 1;  // the main window, then the capture window
  std::FILE* messages = stderr;
  bool terminal = false;  // messages go to a terminal: progress and summary
};

// Whether the replay's summary is shown: on a terminal, or when asked for.
// Without it, the summary's line counts stay 0.
inline bool WantsSummary(const ReplayOptions& options, const LogReplayStreams& streams) {
  return streams.terminal || options.summary;
}

// Runs the log replay of `options` (log mode). Throws InputError, before
// anything is written, when the log cannot be opened or an output is refused
// (see OutputFile::Create); OutputError when an output cannot be written,
// after which no output file has been replaced.
ReplaySummary ReplayLog(const ReplayOptions& options, const LogReplayStreams& streams);

// The heading in front of the capture window's text when it follows the main
// window's in the output.
inline constexpr const char* kCaptureHeading = "\r\n===== Capture window \"Vesk\" =====\r\n";

}  // namespace vesk
