/*
 * Splits client bytes into lines and escapes text for a terminal. Feed keeps the unfinished line
 * and a trailing CR between calls, so pieces may be cut anywhere; Finish empties both.
 */
#include "serve_log/client_lines.h"

namespace vesk {

void ClientLines::Feed(std::string_view data) {
  for (const char c : data) {
    if (after_cr_) {
      after_cr_ = false;
      // With "a" CR in one call and LF "b" in the next, the LF is dropped here and gives no empty
      // line.
      if (c == '\n' || c == '\0') continue;
    }
    if (c == '\r' || c == '\n') {
      after_cr_ = c == '\r';
      line_(pending_);
      pending_.clear();
      continue;
    }
    pending_ += c;
    if (pending_.size() == kMaxLine) {
      line_(pending_);
      pending_.clear();
    }
  }
}

void ClientLines::Finish() {
  if (!pending_.empty()) line_(pending_);
  pending_.clear();
  after_cr_ = false;
}

std::string EscapeForTerminal(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Unsigned, so that a byte such as 0xFF indexes kHex with 15 and not with a negative number.
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\') {
      out += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7f) {
      out += c;
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    }
  }
  return out;
}

}  // namespace vesk
