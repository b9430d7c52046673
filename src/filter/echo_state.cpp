#include "filter/echo_state.h"

#include <algorithm>
#include <cstring>

namespace vesk {
namespace {

using echo_detail::kIac;

// The verdict of the last echo command in `text`: 1 off, 0 on, -1 none.
int LastEchoCommand(std::string_view text) {
  int verdict = -1;
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* at = begin;
  while (at < end) {
    const void* found = std::memchr(at, kIac, static_cast<std::size_t>(end - at));
    if (found == nullptr) break;
    const std::string_view command(static_cast<const char*>(found),
                                   std::min<std::size_t>(3, end - static_cast<const char*>(found)));
    if (command == kIacWillEcho) verdict = 1;
    if (command == kIacWontEcho) verdict = 0;
    at = static_cast<const char*>(found) + 1;
  }
  return verdict;
}

// The last two characters of the text so far.
void KeepTail(std::string_view chunk, std::string& tail) {
  if (chunk.size() >= 2) {
    if (tail.size() == 2) {  // the usual case: overwrite, without a call
      tail[0] = chunk[chunk.size() - 2];
      tail[1] = chunk[chunk.size() - 1];
    } else {
      tail.assign(chunk.substr(chunk.size() - 2));
    }
  } else {
    tail.append(chunk);
    if (tail.size() > 2) tail.erase(0, tail.size() - 2);
  }
}

}  // namespace

void echo_detail::FollowEchoCommands(std::string_view chunk, std::string& tail, bool& echo_off) {
  // The tail is two characters at most: looked at directly.
  const bool border_holds_iac = !tail.empty() && (tail.front() == kIac || tail.back() == kIac);
  if (border_holds_iac || chunk.find(kIac) != std::string_view::npos) {
    // A command cut by the chunk border starts in the tail and ends within
    // the chunk's first two characters; any later command lies in the chunk
    // alone.
    std::string border = tail;
    border.append(chunk.substr(0, 2));
    int verdict = LastEchoCommand(chunk);
    if (verdict < 0) verdict = LastEchoCommand(border);
    if (verdict >= 0) echo_off = verdict == 1;
  }
  KeepTail(chunk, tail);
}

}  // namespace vesk
