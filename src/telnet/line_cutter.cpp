#include "telnet/line_cutter.h"

namespace vesk {

void LineCutter::Feed(std::string_view text) {
  while (!text.empty()) {
    if (after_cr_) {
      after_cr_ = false;
      // CR LF and CR NUL end a line as one; the CR has ended it already.
      if (text.front() == '\n' || text.front() == '\0') {
        text.remove_prefix(1);
        continue;
      }
    }
    const std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      Append(text);
      return;
    }
    Append(text.substr(0, end));
    after_cr_ = text[end] == '\r';
    text.remove_prefix(end + 1);
    EndLine();
  }
}

void LineCutter::Finish() {
  if (!pending_.empty()) EndLine();
  after_cr_ = false;
}

void LineCutter::Append(std::string_view piece) {
  const std::size_t room = kMaxTypedLine - pending_.size();
  if (piece.size() <= room) {
    pending_.append(piece);
    return;
  }
  pending_.append(piece.substr(0, room));
  if (!cut_told_) {
    cut_told_ = true;
    cut_();
  }
}

void LineCutter::EndLine() {
  cut_told_ = false;
  // Taken out first: whoever gets the line may feed the cutter again.
  const std::string line = std::move(pending_);
  pending_.clear();
  line_(line);
}

}  // namespace vesk
