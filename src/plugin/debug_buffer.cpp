/*
 * Appends one escaped, tagged record to the caller's string, then trims that string from the
 * front.
 */
#include "plugin/debug_buffer.h"

namespace vesk {

void AppendDebugText(std::string& debug_text, char tag, std::string_view text) {
  debug_text.reserve(debug_text.size() + text.size() + 8);
  debug_text.push_back('<');
  debug_text.push_back(tag);
  debug_text.push_back('>');
  for (const char c : text) {
    if (c == '&') {
      debug_text.append("&amp;");
    } else if (c == '<') {
      debug_text.append("&lt;");
    } else {
      debug_text.push_back(c);
    }
  }
  debug_text.append("</");
  debug_text.push_back(tag);
  debug_text.push_back('>');
  // The cut counts characters, not records: at 5130 the oldest 10 go, so the text may begin
  // mid-tag or mid-escape.
  if (debug_text.size() > kDebugTextLimit) debug_text.erase(0, debug_text.size() - kDebugTextLimit);
}

}  // namespace vesk
