/*
 * Checks ParseProxyOptions on argument lists: the defaults, the capture address derived from the
 * listen address, the explicit options, and the combinations refused with UsageError. Addresses
 * are compared as text through FormatListenAddress.
 */
#include "app/proxy_arguments.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/input_error.h"

namespace vesk {
namespace {

TEST(ProxyOptionsTest, DefaultsListenOnThisMachineWithTheCapturePortNext) {
  const ProxyOptions options = ParseProxyOptions({"game.example:4000"});
  EXPECT_EQ(options.game.host, "game.example");
  EXPECT_EQ(options.game.port, 4000);
  EXPECT_EQ(FormatListenAddress(options.listen), "127.0.0.1:4000");
  // The capture port is the listen port plus one: 4000 gives 4001.
  EXPECT_EQ(FormatListenAddress(options.capture_listen), "127.0.0.1:4001");
  EXPECT_EQ(options.command_char, '#');
  EXPECT_FALSE(options.tls);
  EXPECT_EQ(options.log_dir, ".");
  EXPECT_FALSE(options.profile);
  EXPECT_FALSE(options.quiet);
}

struct CaptureCase {
  const char* name;
  std::vector<std::string> arguments;
  // The capture address expected for these arguments, as FormatListenAddress writes it.
  const char* capture;
};

// Makes GoogleTest show the name of a failing case instead of its bytes.
void PrintTo(const CaptureCase& item, std::ostream* out) { *out << item.name; }

class ProxyCaptureAddressTest : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(ProxyCaptureAddressTest, FollowsTheListenPortOnThisMachineUnlessGiven) {
  EXPECT_EQ(FormatListenAddress(ParseProxyOptions(GetParam().arguments).capture_listen),
            GetParam().capture);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProxyCaptureAddressTest,
    ::testing::Values(
        CaptureCase{"NextPort", {"g:1", "--listen", "127.0.0.1:5000"}, "127.0.0.1:5001"},
        CaptureCase{"FreePortStaysFree", {"g:1", "--listen", "127.0.0.1:0"}, "127.0.0.1:0"},
        CaptureCase{"SameHost", {"g:1", "--listen", "[::1]:7000"}, "[::1]:7001"},
        // What others may reach is only what is written out.
        CaptureCase{
            "ReachableListenKeepsItHere", {"g:1", "--listen", "0.0.0.0:5000"}, "127.0.0.1:5001"},
        CaptureCase{"ReachableGiven",
                    {"g:1", "--listen", "0.0.0.0:5000", "--capture-listen", "0.0.0.0:5001"},
                    "0.0.0.0:5001"},
        CaptureCase{"Given",
                    {"g:1", "--listen", "127.0.0.1:5000", "--capture-listen", "127.0.0.1:6000"},
                    "127.0.0.1:6000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProxyOptionsTest, ReadsEveryOption) {
  const ProxyOptions options =
      ParseProxyOptions({"--profile", "Mage", "g:23", "--settings", "s.ini", "--command-char", "/",
                         "--tls-insecure", "--log-dir", "logs", "--quiet"});
  EXPECT_EQ(options.profile, "Mage");
  EXPECT_EQ(options.settings_file, std::filesystem::path("s.ini"));
  EXPECT_EQ(options.command_char, '/');
  // No plain TLS option was given: --tls-insecure alone turns TLS on and the certificate check
  // off.
  EXPECT_TRUE(options.tls);
  EXPECT_FALSE(options.verify_certificate);
  EXPECT_EQ(options.log_dir, "logs");
  EXPECT_TRUE(options.quiet);
}

TEST(ProxyOptionsTest, RefusesALastListenPortWithoutCapturePort) {
  // The capture port would be 65535 + 1 = 65536, which no port number can hold.
  EXPECT_THROW(ParseProxyOptions({"g:1", "--listen", "127.0.0.1:65535"}), UsageError);
  EXPECT_THROW(ParseProxyOptions({"g:1", "h:2"}), UsageError);
  EXPECT_THROW(ParseProxyOptions({"g:1", "--command-char", ";"}), UsageError);
}

}  // namespace
}  // namespace vesk
