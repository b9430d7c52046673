/*
 * Turns address text into a host and port and judges who can reach it, without ever looking a name
 * up. ParseListenAddress splits the text at the brackets or the last colon, checks the host by its
 * form and then the port, and leaves through Fail at the first mistake. The host is kept without
 * brackets, so a colon in it is what marks IPv6 for FormatListenAddress. IsLoopback decides from
 * the address bytes, and ReachableWarning builds on both.
 */
#include "proxy/listen_address.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace vesk {
namespace {

bool IsIpv4(const std::string& host, std::array<unsigned char, 4>* bytes) {
  in_addr address{};
  if (inet_pton(AF_INET, host.c_str(), &address) != 1) return false;
  // The address is in network byte order, so the first byte is the first number on every machine:
  // 127 for 127.0.0.1.
  std::memcpy(bytes->data(), &address, bytes->size());
  return true;
}

bool IsIpv6(const std::string& host, std::array<unsigned char, 16>* bytes) {
  in6_addr address{};
  if (inet_pton(AF_INET6, host.c_str(), &address) != 1) return false;
  std::memcpy(bytes->data(), &address, bytes->size());
  return true;
}

// Letters, digits and hyphens in dot-separated labels of 1 to 63 characters,
// no label starting or ending with a hyphen.
bool IsHostName(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  std::size_t label = 0;
  // Runs one step past the last character, so that the end of the text closes the last label just
  // as a dot does.
  for (std::size_t i = 0; i <= host.size(); ++i) {
    const bool end = i == host.size() || host[i] == '.';
    if (end) {
      // The empty label is tested first, which keeps host[i - 1] from being read at i = 0. It also
      // refuses a leading, doubled or trailing dot. For "ab-.c" the dot is at i = 3 with label =
      // 3, so host[2] is the hyphen that refuses it.
      if (label == 0 || label > 63 || host[i - 1] == '-' || host[i - label] == '-') return false;
      label = 0;
      continue;
    }
    const unsigned char c = static_cast<unsigned char>(host[i]);
    if (std::isalnum(c) == 0 && c != '-') return false;
    ++label;
  }
  return true;
}

bool AllDigitsAndDots(std::string_view host) {
  return std::all_of(host.begin(), host.end(), [](char c) {
    return c == '.' || std::isdigit(static_cast<unsigned char>(c));
  });
}

std::optional<std::uint16_t> ParsePort(std::string_view text) {
  // Five digits at most keep the value below 100000, so it cannot overflow. "00080" is port 80,
  // but "000080" is refused for its length.
  if (text.empty() || text.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

// Returns the empty result itself, so that the parser can set the message and leave in one
// statement.
std::optional<ListenAddress> Fail(std::string_view text, const std::string& why,
                                  std::string* error) {
  if (error != nullptr) *error = "\"" + std::string(text) + "\": " + why;
  return std::nullopt;
}

}  // namespace

std::optional<ListenAddress> ParseListenAddress(std::string_view text, std::string* error) {
  std::string host;
  std::string_view port_text;
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos)
      return Fail(text, "no \"]\" after the IPv6 address", error);
    // In "[::1]:4000" the bracket closes at 4, so the host is the 3 characters from 1 and the port
    // starts at 6.
    host = std::string(text.substr(1, close - 1));
    std::array<unsigned char, 16> bytes{};
    if (!IsIpv6(host, &bytes)) return Fail(text, "\"" + host + "\" is not an IPv6 address", error);
    if (close + 1 >= text.size() || text[close + 1] != ':') {
      return Fail(text, "expected \":PORT\" after \"]\"", error);
    }
    port_text = text.substr(close + 2);
  } else {
    // The last colon, so that an IPv6 address without brackets leaves a colon in the host and gets
    // the message about brackets: "::1:4000" gives the host "::1".
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) return Fail(text, "expected HOST:PORT", error);
    host = std::string(text.substr(0, colon));
    port_text = text.substr(colon + 1);
    if (host.empty()) return Fail(text, "no host before \":\"", error);
    if (host.find(':') != std::string::npos) {
      return Fail(text, "an IPv6 address goes in brackets, as in [::1]:4000", error);
    }
    std::array<unsigned char, 4> bytes{};
    // Digits and dots alone must form a full IPv4 address. "1.2.3" would pass as a host name by
    // its labels, but is refused here.
    if (AllDigitsAndDots(host) && !IsIpv4(host, &bytes)) {
      return Fail(text, "\"" + host + "\" is not an IPv4 address", error);
    }
    if (!AllDigitsAndDots(host) && !IsHostName(host)) {
      return Fail(text, "\"" + host + "\" is not a host name", error);
    }
  }
  const std::optional<std::uint16_t> port = ParsePort(port_text);
  if (!port) {
    return Fail(text, "the port \"" + std::string(port_text) + "\" is not a number from 0 to 65535",
                error);
  }
  return ListenAddress{std::move(host), *port};
}

std::string FormatListenAddress(const ListenAddress& address) {
  const bool v6 = address.host.find(':') != std::string::npos;
  return (v6 ? "[" + address.host + "]" : address.host) + ":" + std::to_string(address.port);
}

bool IsLoopback(const ListenAddress& address) {
  std::string lower = address.host;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Any other name is not resolved, so it counts as reachable even if it leads to this machine.
  if (lower == "localhost") return true;
  std::array<unsigned char, 4> v4{};
  if (IsIpv4(address.host, &v4)) return v4[0] == 127;
  std::array<unsigned char, 16> v6{};
  if (!IsIpv6(address.host, &v6)) return false;
  const auto zero = [](unsigned char b) { return b == 0; };
  // Fifteen zero bytes leave only the last to decide: ::1 is loopback, while :: (every interface)
  // is not.
  if (std::all_of(v6.begin(), v6.begin() + 15, zero)) return v6[15] == 1;
  // An IPv4 address mapped into IPv6.
  return std::all_of(v6.begin(), v6.begin() + 10, zero) && v6[10] == 0xff && v6[11] == 0xff &&
         v6[12] == 127;
}

std::string ReachableWarning(const ListenAddress& address, std::string_view what,
                             std::string_view exposes) {
  if (IsLoopback(address)) return {};
  return "warning: the " + std::string(what) + " listens on " + FormatListenAddress(address) +
         ": anyone who can reach that address " + std::string(exposes);
}

}  // namespace vesk
