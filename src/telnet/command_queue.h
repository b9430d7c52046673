// Where the server's telnet commands wait for the game text in front of them.
//
// The filter sees the game's text only; every telnet command (negotiations,
// subnegotiations, GA, EOR, ...) stays out of it and must still reach the
// client in order with that text, whatever the filter makes of the text:
// gagged lines, dropped prompts, text held back for the next chunk. The text
// in front of a command is fed to the filter up to the command, so a command
// never stands inside a piece of text the filter sees. If the filter then
// holds nothing back, the command goes out at once. Otherwise it waits here
// until the filter has emitted or dropped all text that came before it:
//
// - A waiting command counts the characters fed to the filter since it
//   arrived. The held-back text is the end of what was fed, so once the
//   held-back text is no longer than that count, none of the text before the
//   command is still held: the command is released with that chunk's output.
// - Its place in that output is after what became of the text that was held
//   back in front of it: the held-back text's lines are followed through the
//   output, skipping lines the filter dropped (and the colour reset that a
//   gagged coloured line leaves), and the command goes where they end.
//
// The filter writes every line end as CR LF, so what was fed is counted as
// it will be written: a lone LF or CR as two characters (the caller's
// count). Where that count is short (a line end cut between two chunks, a
// CR NUL CR), the filter's held-back text is longer than the count and a
// command goes out a chunk late: after text that followed it, never before
// text that preceded it. Commands are never cut, lost or duplicated; the
// output and the commands come out in one stream. The queue is bounded in
// commands (past the bound the oldest go out early) and in bytes: past that
// bound the caller reads no more from the server (`backed_up`) until the
// releases of held-back text have let the commands go; only when nothing can
// release the text any more does it send the oldest early (SendEarly).
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace vesk {

// The most bytes of commands that wait before the server is read no further.
inline constexpr std::size_t kMaxWaitingCommandBytes = std::size_t{64} * 1024;

class CommandQueue {
 public:
  // Receives the pieces of the client's stream in order.
  using TextSink = std::function<void(std::string_view text)>;
  using CommandSink = std::function<void(std::string_view command)>;

  // A command that follows everything fed so far; `held_back` is what the
  // filter holds back now. Goes to `command_sink` at once when nothing is
  // held back and nothing waits.
  void Add(std::string command, std::string_view held_back, const CommandSink& command_sink);

  // The filter was fed text that takes `fed` characters once its line ends
  // are written as CR LF (or fewer), gave `output` and holds back
  // `held_back`. Sends `output` with every released command in its place.
  void Release(std::string_view output, std::size_t fed, std::string_view held_back,
               const TextSink& text_sink, const CommandSink& command_sink);

  // The text is gone (the connection closed): every waiting command goes out.
  void Flush(const CommandSink& command_sink);

  // Sends the oldest waiting commands, out of their place, until no more
  // than kMaxWaitingCommandBytes wait: for when the text they wait for
  // cannot be let go of while the server is not read.
  void SendEarly(const CommandSink& command_sink);

  bool empty() const { return waiting_.empty(); }
  std::size_t waiting_bytes() const { return waiting_bytes_; }
  // Whether more than kMaxWaitingCommandBytes wait.
  bool backed_up() const { return waiting_bytes_ > kMaxWaitingCommandBytes; }

 private:
  struct Waiting {
    std::string command;
    std::size_t fed_since = 0;  // characters fed to the filter since it came
  };

  void SendOldest(const CommandSink& command_sink);

  std::deque<Waiting> waiting_;
  std::size_t waiting_bytes_ = 0;
  std::string held_;  // the held-back text as the last chunk left it, while commands wait
};

// Where in `output` what became of `held` ends: `held`'s lines (each ended
// by CR LF, the last one maybe not) are matched at the front of `output` in
// turn, a line that does not match counting as dropped.
std::size_t EndOfHeldText(std::string_view output, std::string_view held);

}  // namespace vesk
