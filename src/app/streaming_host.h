// The replay's host for long logs: the host model, with every text that the
// plugin shows handed to a sink as it happens instead of kept, so that memory
// stays flat however long the log is. Window logs are the model's.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "host/call_target.h"
#include "host/host_model.h"
#include "host/host_sink.h"

namespace vesk {

// Receives each text the plugin shows, with where it was shown and what ends
// its line there (HostSink::Show).
using ShowTextSink = std::function<void(const CallTarget& target, const std::string& text,
                                        std::string_view line_end)>;
// Receives what the host tells its user of its own troubles.
using HostWarningSink = std::function<void(const std::string& warning)>;

class StreamingHost final : private HostSink {
 public:
  StreamingHost(ShowTextSink show, HostWarningSink warn)
      : show_(std::move(show)), warn_(std::move(warn)) {}
  StreamingHost(const StreamingHost&) = delete;
  StreamingHost& operator=(const StreamingHost&) = delete;
  ~StreamingHost() override = default;

  HostModel& model() { return model_; }
  const HostModel& model() const { return model_; }

 private:
  void Show(const CallTarget& target, const std::string& text, std::string_view line_end,
            std::int32_t /*color*/) override {
    show_(target, text, line_end);
  }
  void Warn(const std::string& warning) override { warn_(warning); }

  ShowTextSink show_;
  HostWarningSink warn_;
  HostModel model_{*this};
};

}  // namespace vesk
