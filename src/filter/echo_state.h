// Follows the server's telnet echo negotiation, so that what the user types
// while the server has switched the client's echo off (a passphrase) is known
// as secret.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/byte_scan.h"

namespace vesk {

inline constexpr std::string_view kIacWillEcho = "\xFF\xFB\x01";
inline constexpr std::string_view kIacWontEcho = "\xFF\xFC\x01";

namespace echo_detail {

inline constexpr char kIac = '\xFF';

// Whether `text` holds an IAC, with which every telnet command starts. Every
// chunk passes here: a small one is looked at 16 characters at a time
// without a call, a large one by the library's search.
inline bool HoldsIac(std::string_view text) {
  using byte_scan::kBlock;
  const char* const data = text.data();
  const std::size_t size = text.size();
  if (size > 128) return text.find(kIac) != std::string_view::npos;
  if (size >= kBlock) {
    // IACs are rare: the blocks are looked at all, and asked once.
    unsigned found = 0;
    for (std::size_t at = 0; at + kBlock <= size; at += kBlock) {
      found |= byte_scan::Matches(data + at, kIac);
    }
    // The last few characters, if the blocks left any: the text's last 16.
    if (size % kBlock != 0) found |= byte_scan::Matches(data + size - kBlock, kIac);
    return found != 0;
  }
  for (std::size_t at = 0; at < size; ++at) {
    if (data[at] == kIac) return true;
  }
  return false;
}

// FollowEcho for a chunk that may hold a telnet command, or a short one.
void FollowEchoCommands(std::string_view chunk, std::string& tail, bool& echo_off);

}  // namespace echo_detail

// Reads `chunk` after `tail`, the last two characters of the text before it:
// the last IAC WILL ECHO switches `echo_off` on, the last IAC WONT ECHO off
// again. Then keeps the chunk's last two characters in `tail`.
// Inline, as it sees every chunk, and mostly one without any telnet command.
inline void FollowEcho(std::string_view chunk, std::string& tail, bool& echo_off) {
  using echo_detail::kIac;
  if (tail.size() == 2 && chunk.size() >= 2 && tail[0] != kIac && tail[1] != kIac &&
      !echo_detail::HoldsIac(chunk)) {
    tail[0] = chunk[chunk.size() - 2];
    tail[1] = chunk[chunk.size() - 1];
    return;
  }
  echo_detail::FollowEchoCommands(chunk, tail, echo_off);
}

}  // namespace vesk
