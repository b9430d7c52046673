#include "telnet/command_queue.h"

#include <algorithm>

#include "filter/colour_codes.h"

namespace vesk {
namespace {

// More waiting commands than this, or more bytes of them, mean a server that
// sends commands without ever letting its text be decided; the oldest then
// go out early, out of their place, rather than letting the queue grow. The
// client's output they go to is bounded by the socket's back-pressure.
constexpr std::size_t kMaxWaiting = 256;

}  // namespace

std::size_t EndOfHeldText(std::string_view output, std::string_view held) {
  std::size_t at = 0;
  std::string written;
  while (!held.empty()) {
    const std::size_t line_end = held.find("\r\n");
    const std::size_t length = line_end == std::string_view::npos ? held.size() : line_end + 2;
    const std::string_view line = held.substr(0, length);
    held.remove_prefix(length);
    // The unfinished last line may end in a line end of its own kind that
    // the filter writes as CR LF once it is decided.
    written.assign(line.substr(0, line.find_last_not_of("\r\n") + 1));
    written += "\r\n";
    const std::string_view rest = output.substr(at);
    for (const std::string_view form : {line, std::string_view(written)}) {
      if (rest.starts_with(form)) {
        at += form.size();
        break;
      }
      if (rest.starts_with(kColourReset) && rest.substr(kColourReset.size()).starts_with(form)) {
        at += kColourReset.size() + form.size();
        break;
      }
    }
  }
  return at;
}

void CommandQueue::Add(std::string command, std::string_view held_back,
                       const CommandSink& command_sink) {
  if (waiting_.empty()) {
    if (held_back.empty()) {
      command_sink(command);
      return;
    }
    held_.assign(held_back);
  } else if (waiting_.size() >= kMaxWaiting) {
    SendOldest(command_sink);
  }
  waiting_bytes_ += command.size();
  if (!waiting_.empty() && waiting_.back().fed_since == 0) {
    // Nothing came between the two: they wait for the same text.
    waiting_.back().command += command;
  } else {
    waiting_.push_back(Waiting{std::move(command), 0});
  }
}

void CommandQueue::SendEarly(const CommandSink& command_sink) {
  while (backed_up()) SendOldest(command_sink);
}

void CommandQueue::SendOldest(const CommandSink& command_sink) {
  command_sink(waiting_.front().command);
  waiting_bytes_ -= waiting_.front().command.size();
  waiting_.pop_front();
  if (waiting_.empty()) held_.clear();
}

void CommandQueue::Release(std::string_view output, std::size_t fed, std::string_view held_back,
                           const TextSink& text_sink, const CommandSink& command_sink) {
  std::size_t sent = 0;
  bool settled = true;
  for (Waiting& waiting : waiting_) {
    const std::size_t before =
        held_.size() > waiting.fed_since ? held_.size() - waiting.fed_since : 0;
    waiting.fed_since += fed;
    if (!settled) continue;
    if (held_back.size() > waiting.fed_since) {
      settled = false;
      continue;
    }
    const std::size_t place =
        std::max(sent, EndOfHeldText(output, std::string_view(held_).substr(0, before)));
    if (place > sent) text_sink(output.substr(sent, place - sent));
    command_sink(waiting.command);
    waiting_bytes_ -= waiting.command.size();
    waiting.command.clear();
    sent = place;
  }
  while (!waiting_.empty() && waiting_.front().command.empty()) waiting_.pop_front();
  if (sent < output.size()) text_sink(output.substr(sent));
  if (waiting_.empty()) {
    held_.clear();
  } else {
    held_.assign(held_back);
  }
}

void CommandQueue::Flush(const CommandSink& command_sink) {
  for (const Waiting& waiting : waiting_) command_sink(waiting.command);
  waiting_.clear();
  waiting_bytes_ = 0;
  held_.clear();
}

}  // namespace vesk
