// Who may use the web page. On a loopback address only this machine can
// reach it, so it needs nothing more, but the Host a browser names must be
// a loopback one too, so that a web site whose name was made to point at
// 127.0.0.1 cannot read it through the visitor's browser. On any other
// address every request must carry the page's random token, in the query
// ("?token=") or in the cookie that the page's first answer sets.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

inline constexpr std::string_view kTokenCookie = "vesk_token";

// A new random token: 32 hexadecimal digits from the system's generator.
std::string NewAccessToken();

struct RequestCredentials {
  std::string_view host;         // the Host header
  std::string_view query_token;  // the query's "token", empty when none
  std::string_view cookies;      // the Cookie header
};

// Whether a request may be answered: with a token, when it carries that
// token; without, when it names a loopback host.
bool RequestAllowed(const std::optional<std::string>& token, const RequestCredentials& request);

// Whether a Host header ("localhost:4002", "127.0.0.1", "[::1]:80") names
// this machine.
bool IsLoopbackHost(std::string_view host);

}  // namespace vesk
