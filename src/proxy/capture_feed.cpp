/*
 * Turns captured lines into numbered server-sent events and keeps the recent ones in a bounded
 * queue. Each line is rendered to JSON once, when it is shown, and stored as finished text.
 * Changes to the set of open sessions only raise a version count; their events are built on
 * request from the current set. Either kind of change ends by calling the listener, after the
 * state is up to date.
 */
#include "proxy/capture_feed.h"

#include <array>
#include <cassert>
#include <charconv>
#include <nlohmann/json.hpp>

#include "proxy/colour_spans.h"
#include "settings/settings_form.h"

namespace vesk {
namespace {

using Json = nlohmann::ordered_json;

// The indent of -1 keeps the JSON on one line, which the framing needs: a line break would end the
// event's data field.
std::string Dump(const Json& json) {
  // Every text is made valid UTF-8 first; the replacement is a last guard.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Colours and styles that a span does not set are left out, so plain text yields an object with
// "t" alone.
Json SpansJson(std::string_view text) {
  Json spans = Json::array();
  for (const ColourSpan& span : ColourSpansOf(text)) {
    Json item = {{"t", span.text}};
    if (!span.style.foreground.empty()) item["fg"] = span.style.foreground;
    if (!span.style.background.empty()) item["bg"] = span.style.background;
    if (span.style.bold) item["b"] = true;
    if (span.style.italic) item["i"] = true;
    if (span.style.underline) item["u"] = true;
    spans.push_back(std::move(item));
  }
  return spans;
}

}  // namespace

std::string ChannelTabName(Channel channel) {
  // Read once from the form, which is where the captions live.
  static const std::array<std::string, kChannelCount> kNames = [] {
    const Settings form;
    std::array<std::string, kChannelCount> names;
    for (const Channel each : kAllChannels) {
      // The result of Find is used unchecked, so each channel's row label must exist in the form.
      names[static_cast<std::size_t>(each)] = form.Find(RowOf(each).label)->caption;
    }
    return names;
  }();
  return kNames[static_cast<std::size_t>(channel)];
}

CaptureFeed::CaptureFeed(std::string profile, std::string run)
    : profile_(std::move(profile)), run_(std::move(run)) {}

void CaptureFeed::LineShown(const CapturedLine& line) {
  const std::uint64_t number = next_number_++;
  const Json data = {
      {"session", line.session},       {"channel", ChannelTabName(line.channel)},
      {"time", line.time_ms},          {"stamp", DisplayText(line.stamp)},
      {"spans", SpansJson(line.text)},
  };
  std::string event = "id: " + run_ + "." + std::to_string(number) + "\nevent: line\ndata: ";
  event += Dump(data);
  event += "\n\n";
  // The size is added before the event is moved away, and the loop below subtracts the same size
  // when a message is dropped.
  backlog_bytes_ += event.size();
  backlog_.push_back({number, std::move(event)});
  // Drops from the front keep the numbers contiguous. An event larger than kBacklogBytes on its
  // own is dropped too, which leaves the queue empty and the byte count at 0.
  while (backlog_.size() > kBacklogLines || backlog_bytes_ > kBacklogBytes) {
    backlog_bytes_ -= backlog_.front().event.size();
    backlog_.pop_front();
  }
  Changed();
}

void CaptureFeed::SessionOpened(std::int32_t session) {
  sessions_.insert(session);
  ++sessions_version_;
  Changed();
}

void CaptureFeed::SessionClosed(std::int32_t session) {
  sessions_.erase(session);
  ++sessions_version_;
  Changed();
}

void CaptureFeed::Changed() {
  if (on_change_) on_change_();
}

const CaptureFeed::Message& CaptureFeed::message(std::uint64_t number) const {
  assert(number >= first_kept() && number < next_number_);
  // Numbers have no gaps, so the distance from the oldest is the index: with 501 as the oldest,
  // message 503 is at index 2. The reference holds until that message is trimmed.
  return backlog_[static_cast<std::size_t>(number - first_kept())];
}

std::uint64_t CaptureFeed::first_kept() const {
  return backlog_.empty() ? next_number_ : backlog_.front().number;
}

// The event has no id line, so it leaves the last event id that a page remembers unchanged.
std::string CaptureFeed::HelloEvent() const {
  Json channels = Json::array();
  for (const ChannelRow& row : kChannelRows) channels.push_back(ChannelTabName(row.channel));
  Json sessions = Json::array();
  for (const std::int32_t session : sessions_) sessions.push_back(session);
  const Json data = {{"run", run_},
                     {"profile", DisplayText(profile_)},
                     {"channels", std::move(channels)},
                     {"sessions", std::move(sessions)}};
  return "event: hello\ndata: " + Dump(data) + "\n\n";
}

std::string CaptureFeed::SessionsEvent() const {
  Json sessions = Json::array();
  for (const std::int32_t session : sessions_) sessions.push_back(session);
  return "event: sessions\ndata: " + Dump(Json{{"sessions", std::move(sessions)}}) + "\n\n";
}

// For run "a1", "a1.42" gives 42 once message 42 exists, while "b7.42", "a1.42x" and a number too
// large for 64 bits give 0. Numbering starts at 1, so 0 is free to mean no resume. The result may
// be older than first_kept(), so it must not go to message() unchecked.
std::uint64_t CaptureFeed::ResumeAfter(const std::string& last_event_id) const {
  const std::string prefix = run_ + ".";
  if (!last_event_id.starts_with(prefix)) return 0;
  const std::string_view number = std::string_view(last_event_id).substr(prefix.size());
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || end != number.data() + number.size()) return 0;
  // A number this run never gave is no resume.
  return value < next_number_ ? value : 0;
}

}  // namespace vesk
