#include "telnet/message_gate.h"

#include "telnet/client_text.h"

namespace vesk {
namespace {

constexpr std::string_view kIacGa = "\xFF\xF9";
constexpr std::string_view kIacEor = "\xFF\xEF";

}  // namespace

void MessageGate::GameText(std::string_view text) {
  // Text that leaves a line open of its own starts a line that no mark has
  // closed; colour codes alone change nothing.
  if (LeavesLineOpen(text, false)) prompt_marked_ = false;
  line_open_ = LeavesLineOpen(text, line_open_);
  if (text.empty()) return;
  // Text of a game connected again (the proxy reconnects a session).
  game_ended_ = false;
  // The CR of LF CR is the second half of its line end.
  const char before = text.size() >= 2 ? text[text.size() - 2] : last_byte_;
  ends_in_cr_ = text.back() == '\r' && before != '\n';
  last_byte_ = text.back();
}

void MessageGate::GameCommand(std::string_view command, std::string& out) {
  out.append(command);
  if (line_open_ && (command == kIacGa || command == kIacEor)) {
    prompt_marked_ = true;
    if (waiting()) Release(out);
  }
}

void MessageGate::Message(std::string_view text, std::string& out) {
  if ((line_open_ || ends_in_cr_) && !prompt_marked_ && !game_ended_) {
    waiting_.append(text);
    return;
  }
  Append(text, out);
}

std::size_t MessageGate::OpenLineEnd(std::string_view text) const {
  // A CR last sent has ended the line unless its LF or NUL comes now.
  if (ends_in_cr_ && !text.empty() && text[0] != '\n' && text[0] != '\0') return 0;
  const std::size_t end = text.find_first_of("\r\n");
  if (end == std::string_view::npos) return end;
  // A CR at the end may be the first half of a pair.
  if (text[end] == '\r' && end + 1 == text.size()) return std::string_view::npos;
  // The pair of a line end stays together: CR LF, CR NUL, LF CR.
  const char partner = text[end] == '\r' ? '\n' : '\r';
  const bool paired = end + 1 < text.size() &&
                      (text[end + 1] == partner || (text[end] == '\r' && text[end + 1] == '\0'));
  return end + (paired ? 2 : 1);
}

void MessageGate::Release(std::string& out) {
  std::string waiting = std::move(waiting_);
  waiting_.clear();
  Append(waiting, out);
}

void MessageGate::GameEnded(std::string& out) {
  game_ended_ = true;
  if (waiting()) Release(out);
}

void MessageGate::Append(std::string_view text, std::string& out) {
  if (text.empty()) return;
  // After a CR the LF finishes the line end; a message never writes over
  // the line that a lone CR went back to.
  if (ends_in_cr_) {
    out.append("\n");
  } else if (line_open_) {
    out.append("\r\n");
  }
  out.append(text);
  line_open_ = LeavesLineOpen(text, false);
  ends_in_cr_ = false;  // a message ends in CR LF
  last_byte_ = text.back();
  prompt_marked_ = false;
}

}  // namespace vesk
