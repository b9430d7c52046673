// Records each line the filter captures with what the capture window's text
// alone does not tell: its session, its channel as the filter classified it,
// and when. The lines wait until the window shows the chunk's text, so that
// a feed gets exactly what the window shows, in its order.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "plugin/capture_observer.h"
#include "proxy/captured_line.h"

namespace vesk {

class CaptureRecorder final : public CaptureObserver {
 public:
  // Milliseconds since 1970 (UTC).
  using Clock = std::function<std::int64_t()>;

  // `sink` must outlive this object.
  CaptureRecorder(CapturedLineSink& sink, Clock clock);

  void LineCaptured(std::int32_t session_key, Channel channel, std::string_view stamp,
                    std::string_view line) override;

  // The capture window showed the chunk's text: its lines go to the sink.
  void Shown();
  // The chunk's event ended: lines the window never showed are dropped.
  void Discard() { pending_.clear(); }

 private:
  CapturedLineSink& sink_;
  Clock clock_;
  std::vector<CapturedLine> pending_;
};

// The system clock, as a CaptureRecorder reads it.
std::int64_t SystemTimeMs();

}  // namespace vesk
