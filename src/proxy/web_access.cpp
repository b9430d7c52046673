/*
 * Makes the page's token and decides from a request's host, query and cookies whether it may be
 * answered. RequestAllowed picks the rule: without a token only the host counts, with one only the
 * query or cookie token does.
 */
#include "proxy/web_access.h"

#include <QRandomGenerator>
#include <array>
#include <cstdint>
#include <cstdio>

#include "proxy/listen_address.h"

namespace vesk {
namespace {

// Compares in a time that does not tell how much of a guess was right.
bool SameToken(std::string_view wanted, std::string_view given) {
  if (wanted.size() != given.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    // Gathers differing bits instead of returning at the first one; only a different length ends
    // the comparison early.
    difference |= static_cast<unsigned char>(wanted[i] ^ given[i]);
  }
  return difference == 0;
}

// The value of the cookie `name` in a Cookie header ("a=1; vesk_token=x").
std::string_view CookieValue(std::string_view cookies, std::string_view name) {
  while (!cookies.empty()) {
    // Without a ';' find gives npos, which the cap turns into the rest of the header; the cap
    // below keeps remove_prefix within the view.
    const std::size_t end = std::min(cookies.find(';'), cookies.size());
    std::string_view pair = cookies.substr(0, end);
    cookies.remove_prefix(std::min(end + 1, cookies.size()));
    while (pair.starts_with(' ')) pair.remove_prefix(1);
    // The size check keeps the index in range, and the '=' keeps "vesk_tokens=x" from matching
    // "vesk_token".
    if (pair.size() > name.size() && pair.starts_with(name) && pair[name.size()] == '=') {
      return pair.substr(name.size() + 1);
    }
  }
  return {};
}

}  // namespace

std::string NewAccessToken() {
  std::array<std::uint32_t, 4> words{};
  QRandomGenerator::system()->fillRange(words.data(), words.size());
  std::string token;
  for (const std::uint32_t word : words) {
    // Eight digits and the NUL; zero padding keeps the token at 32 digits, as 0x2a gives
    // "0000002a".
    std::array<char, 9> hex{};
    std::snprintf(hex.data(), hex.size(), "%08x", static_cast<unsigned>(word));
    token += hex.data();
  }
  return token;
}

bool IsLoopbackHost(std::string_view host) {
  std::string_view name = host;
  // Brackets go first because an IPv6 address has colons of its own: "[::1]:80" gives "::1", while
  // "localhost:4002" is cut at its last colon.
  if (name.starts_with('[')) {
    const std::size_t close = name.find(']');
    if (close == std::string_view::npos) return false;
    name = name.substr(1, close - 1);
  } else if (const std::size_t colon = name.rfind(':'); colon != std::string_view::npos) {
    name = name.substr(0, colon);
  }
  return !name.empty() && IsLoopback(ListenAddress{std::string(name), 0});
}

bool RequestAllowed(const std::optional<std::string>& token, const RequestCredentials& request) {
  if (!token) return IsLoopbackHost(request.host);
  return SameToken(*token, request.query_token) ||
         SameToken(*token, CookieValue(request.cookies, kTokenCookie));
}

}  // namespace vesk
