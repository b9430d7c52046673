// The capture window as a feed for web pages: each line the window shows
// becomes one message (its session, channel, capture time, time stamp and
// coloured text) framed as a server-sent event, numbered in order. The
// recent messages are kept, bounded, for pages that come later or come back.
// Knows nothing of the network. Single-threaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <set>
#include <string>

#include "proxy/captured_line.h"

namespace vesk {

class CaptureFeed final : public CapturedLineSink {
 public:
  // The most messages kept for later pages, and the most bytes they take.
  static constexpr std::size_t kBacklogLines = 10000;
  static constexpr std::size_t kBacklogBytes = std::size_t{4} * 1024 * 1024;

  struct Message {
    std::uint64_t number = 0;
    std::string event;  // the whole event: "id: ...", "event: line", "data: {...}", blank line
  };

  // `profile` is the profile the sessions play; `run` names this run of the
  // proxy in every message's id, so that a page that reconnects to a new run
  // is not taken for one that resumes.
  CaptureFeed(std::string profile, std::string run);

  void LineShown(const CapturedLine& line) override;
  void SessionOpened(std::int32_t session) override;
  void SessionClosed(std::int32_t session) override;

  // Told after each new message or change of the sessions.
  void SetChangeListener(std::function<void()> on_change) { on_change_ = std::move(on_change); }

  // The kept messages, oldest first; numbers run on without gaps.
  const std::deque<Message>& backlog() const { return backlog_; }
  // The number the next message will have (the first is 1).
  std::uint64_t next_number() const { return next_number_; }
  // The message numbered `number`, which must be kept.
  const Message& message(std::uint64_t number) const;
  // The number of the oldest kept message (next_number() when none is).
  std::uint64_t first_kept() const;

  // The event a page gets first: the run, the profile, the channels' tab
  // names in the settings dialog's order, and the open sessions.
  std::string HelloEvent() const;
  // The event that tells pages the open sessions.
  std::string SessionsEvent() const;
  // The number of the last message a page had, from the id it sends back
  // on reconnecting ("Last-Event-ID"); 0 when it is of another run or none.
  std::uint64_t ResumeAfter(const std::string& last_event_id) const;

  const std::string& run() const { return run_; }
  // Counts the changes of the open sessions.
  std::uint64_t sessions_version() const { return sessions_version_; }

 private:
  void Changed();

  std::string profile_;
  std::string run_;
  std::deque<Message> backlog_;
  std::size_t backlog_bytes_ = 0;
  std::uint64_t next_number_ = 1;
  std::set<std::int32_t> sessions_;
  std::uint64_t sessions_version_ = 0;
  std::function<void()> on_change_;
};

// The name of `channel`'s tab: its row's caption in the settings dialog.
std::string ChannelTabName(Channel channel);

}  // namespace vesk
