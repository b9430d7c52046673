// Follows the server's telnet echo negotiation, so that what the user types
// while the server has switched the client's echo off (a passphrase) is known
// as secret.
#pragma once

#include <string>
#include <string_view>

namespace vesk {

inline constexpr std::string_view kIacWillEcho = "\xFF\xFB\x01";
inline constexpr std::string_view kIacWontEcho = "\xFF\xFC\x01";

// Reads `chunk` after `tail`, the last two characters of the text before it:
// the last IAC WILL ECHO switches `echo_off` on, the last IAC WONT ECHO off
// again. Then keeps the chunk's last two characters in `tail`.
void FollowEcho(std::string_view chunk, std::string& tail, bool& echo_off);

}  // namespace vesk
