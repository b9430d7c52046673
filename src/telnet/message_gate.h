// Where the host's messages (the plugin's message boxes told to the client,
// the proxy's own notes, the text the host shows in the session) enter a
// client's stream: each on a line of its own, never inside a game line.
//
// The gate knows what was last sent to the client. A message starts with
// CR LF unless that ended a line (a LF only after a lone CR, which would
// have it written over the line). While the game's line is open, a message
// waits: a line that arrives in pieces is not cut. It goes out
// - right after the line end that closes that line,
// - when the game marks the open line a prompt (IAC GA or IAC EOR), or
// - when the caller tells it that the game has paused (Release), since a
//   prompt without such a mark stays open until the player answers,
// - and at once when the game's text has ended (the connection closes).
// Works on the bytes as they are sent (telnet escaping done). Single-threaded.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vesk {

class MessageGate {
 public:
  // Game text, as the client is sent it: it is what the client saw last.
  void GameText(std::string_view text);
  // A telnet command of the game's, sent to the client after the text so
  // far. After IAC GA or IAC EOR the waiting messages go to `out`.
  void GameCommand(std::string_view command, std::string& out);
  // A message (text that ends in CR LF) for the client: appended to `out`, or
  // kept until the open game line ends.
  void Message(std::string_view text, std::string& out);
  // Where in `text`, the game's next text, the open line ends (just after
  // its line end); npos when it does not. The caller sends the text up to
  // there and then calls Release.
  std::size_t OpenLineEnd(std::string_view text) const;
  // The waiting messages go to `out` now, a CR LF in front when the line is
  // still open.
  void Release(std::string& out);
  // No more game text comes: every message goes at once, until game text
  // comes again (from a new connection).
  void GameEnded(std::string& out);

  bool waiting() const { return !waiting_.empty(); }

 private:
  void Append(std::string_view text, std::string& out);

  bool line_open_ = false;
  // The open line was marked a prompt (GA, EOR) and nothing opened since.
  bool prompt_marked_ = false;
  bool game_ended_ = false;
  bool ends_in_cr_ = false;  // the last byte sent was a CR, not after a LF
  char last_byte_ = '\n';
  std::string waiting_;
};

}  // namespace vesk
