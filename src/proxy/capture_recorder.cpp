/*
 * Stamps each captured line with the clock's reading and queues it, then passes the queue to the
 * sink in capture order once the window has shown the text.
 */
#include "proxy/capture_recorder.h"

#include <chrono>

namespace vesk {

CaptureRecorder::CaptureRecorder(CapturedLineSink& sink, Clock clock)
    : sink_(sink), clock_(std::move(clock)) {}

void CaptureRecorder::LineCaptured(std::int32_t session_key, Channel channel,
                                   std::string_view stamp, std::string_view line) {
  // The entry waits past this call, so both views are copied into strings it owns.
  pending_.push_back({session_key, channel, clock_(), std::string(stamp), std::string(line)});
}

void CaptureRecorder::Shown() {
  for (const CapturedLine& line : pending_) sink_.LineShown(line);
  pending_.clear();
}

std::int64_t SystemTimeMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace vesk
