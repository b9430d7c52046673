/*
 * Checks the rule that decides whether a web request may be answered, and the generator of the
 * tokens it compares. Without a token the request's host must name loopback; with one, the request
 * must carry that token in its query or its cookie, whatever host it names. The rule runs over a
 * table of cases, the generator over a batch of draws.
 */
#include "proxy/web_access.h"

#include <gtest/gtest.h>

#include <set>

namespace vesk {
namespace {

const std::optional<std::string> kNoToken;
const std::string kToken = "0123456789abcdef0123456789abcdef";
// The requests' views are of these, which outlive the cases.
const std::string kTokenCookieHeader = "a=1; vesk_token=" + kToken;
// The right value under another cookie name: finding the token somewhere in the header must not be
// enough.
const std::string kOtherCookieHeader = "other=" + kToken;
// 31 of the 32 digits, so a comparison that accepts a prefix fails its case.
const std::string kCutToken = kToken.substr(0, 31);

struct AccessCase {
  const char* name;
  bool with_token;
  // Filled in the order host, token from the query, cookie header; an empty text means the request
  // had none.
  RequestCredentials request;
  bool allowed;
};

class WebAccessTest : public ::testing::TestWithParam<AccessCase> {};

TEST_P(WebAccessTest, AnswersOnlyWhatTheRuleAllows) {
  const AccessCase& test = GetParam();
  EXPECT_EQ(RequestAllowed(test.with_token ? std::optional(kToken) : kNoToken, test.request),
            test.allowed);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, WebAccessTest,
    ::testing::Values(
        AccessCase{"LoopbackByAddress", false, {"127.0.0.1:4002", "", ""}, true},
        AccessCase{"LoopbackByName", false, {"localhost:4002", "", ""}, true},
        AccessCase{"LoopbackIpv6", false, {"[::1]:4002", "", ""}, true},
        // A site whose name was pointed at 127.0.0.1 names itself.
        AccessCase{"OtherHostOnLoopback", false, {"evil.example:4002", "", ""}, false},
        AccessCase{"NoHost", false, {"", "", ""}, false},
        AccessCase{"TokenInQuery", true, {"192.0.2.7:4002", kToken, ""}, true},
        AccessCase{"TokenInCookie", true, {"192.0.2.7", "", kTokenCookieHeader}, true},
        AccessCase{"NoToken", true, {"192.0.2.7:4002", "", ""}, false},
        AccessCase{
            "WrongToken", true, {"192.0.2.7", "0123456789abcdef0123456789abcdee", ""}, false},
        AccessCase{"TokenCut", true, {"192.0.2.7", kCutToken, ""}, false},
        AccessCase{"OtherCookieOfTheValue", true, {"192.0.2.7", "", kOtherCookieHeader}, false},
        // With a token, loopback alone is not enough.
        AccessCase{"LoopbackWithoutToken", true, {"127.0.0.1", "", ""}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AccessTokenTest, IsThirtyTwoHexDigitsAndNewEachTime) {
  std::set<std::string> tokens;
  for (int i = 0; i < 50; ++i) {
    const std::string token = NewAccessToken();
    EXPECT_EQ(token.size(), 32U);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
    tokens.insert(token);
  }
  // A set drops duplicates, so 50 entries mean that no two draws were equal.
  EXPECT_EQ(tokens.size(), 50U);
}

}  // namespace
}  // namespace vesk
