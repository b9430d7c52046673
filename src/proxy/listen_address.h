// An address to listen on or to connect to, written "HOST:PORT", "ADDR:PORT"
// or "[V6ADDR]:PORT", and whether it is reachable only from this machine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

struct ListenAddress {
  // A host name, a dotted IPv4 address or an IPv6 address (without brackets).
  std::string host;
  // 0 asks for a free port.
  std::uint16_t port = 0;
};

// Parses `text`. On failure returns nothing and, when `error` is given, sets
// it to a message that quotes `text` and says what is wrong with it.
std::optional<ListenAddress> ParseListenAddress(std::string_view text, std::string* error);

// "host:port", with an IPv6 address in brackets.
std::string FormatListenAddress(const ListenAddress& address);

// True for "localhost", 127.0.0.0/8 and ::1 (also as ::ffff:127.x.y.z): an
// address that no other machine can reach.
bool IsLoopback(const ListenAddress& address);

// The warning for a port that other machines may reach: `address` is where
// it listens, with the port it took; `what` names the port and `exposes` says
// what anyone who reaches it gets. Empty for a loopback address.
std::string ReachableWarning(const ListenAddress& address, std::string_view what,
                             std::string_view exposes);

}  // namespace vesk
