/*
 * Checks how listen addresses are parsed, judged to be loopback or not, written back as text and
 * warned about. An accepted text goes through ParseListenAddress, and the resulting address then
 * through IsLoopback and FormatListenAddress, so one table row covers all three. Rejected texts
 * are matched against the whole error message, which makes the wording part of what is tested.
 */
#include "proxy/listen_address.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

struct GoodCase {
  const char* text;
  const char* host;
  int port;
  bool loopback;
  // Differs from `text` where the port was written with leading zeros: "my-host:007" comes back as
  // "my-host:7".
  const char* formatted;
};

TEST(ListenAddressTest, ParsesHostAddressAndBracketedForms) {
  const GoodCase cases[] = {
      {"127.0.0.1:4000", "127.0.0.1", 4000, true, "127.0.0.1:4000"},
      {"127.8.9.10:0", "127.8.9.10", 0, true, "127.8.9.10:0"},
      {"localhost:65535", "localhost", 65535, true, "localhost:65535"},
      {"LocalHost:23", "LocalHost", 23, true, "LocalHost:23"},
      {"[::1]:4001", "::1", 4001, true, "[::1]:4001"},
      {"[::ffff:127.0.0.1]:1", "::ffff:127.0.0.1", 1, true, "[::ffff:127.0.0.1]:1"},
      {"0.0.0.0:4000", "0.0.0.0", 4000, false, "0.0.0.0:4000"},
      {"128.0.0.1:4000", "128.0.0.1", 4000, false, "128.0.0.1:4000"},
      {"192.168.1.20:4000", "192.168.1.20", 4000, false, "192.168.1.20:4000"},
      {"[::]:4000", "::", 4000, false, "[::]:4000"},
      {"[::2]:4000", "::2", 4000, false, "[::2]:4000"},
      {"[fe80::1]:4000", "fe80::1", 4000, false, "[fe80::1]:4000"},
      {"game.example.org:4000", "game.example.org", 4000, false, "game.example.org:4000"},
      {"my-host:007", "my-host", 7, false, "my-host:7"},
      {"localhost.example:4000", "localhost.example", 4000, false, "localhost.example:4000"},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    const std::optional<ListenAddress> address = ParseListenAddress(c.text, &error);
    // Fatal, because the lines below dereference the address.
    ASSERT_TRUE(address) << error;
    EXPECT_EQ(address->host, c.host);
    EXPECT_EQ(address->port, c.port);
    EXPECT_EQ(IsLoopback(*address), c.loopback);
    EXPECT_EQ(FormatListenAddress(*address), c.formatted);
  }
}

TEST(ListenAddressTest, RejectsWithAMessageThatSaysWhy) {
  // Each message starts with the whole input in quotes, then names the part at fault. A host of
  // digits and dots is judged as an IPv4 address and not as a name, so "127.1" gets the IPv4
  // message. "::1:4000" is refused because without brackets nothing tells the address from the
  // port.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "\"\": expected HOST:PORT"},
      {"localhost", "\"localhost\": expected HOST:PORT"},
      {":4000", "\":4000\": no host before \":\""},
      {"localhost:", "\"localhost:\": the port \"\" is not a number from 0 to 65535"},
      {"localhost:65536",
       "\"localhost:65536\": the port \"65536\" is not a number from 0 to 65535"},
      {"localhost:123456",
       "\"localhost:123456\": the port \"123456\" is not a number from 0 to 65535"},
      {"localhost:-1", "\"localhost:-1\": the port \"-1\" is not a number from 0 to 65535"},
      {"localhost:40a", "\"localhost:40a\": the port \"40a\" is not a number from 0 to 65535"},
      {"localhost: 40", "\"localhost: 40\": the port \" 40\" is not a number from 0 to 65535"},
      {"::1:4000", "\"::1:4000\": an IPv6 address goes in brackets, as in [::1]:4000"},
      {"[::1]", "\"[::1]\": expected \":PORT\" after \"]\""},
      {"[::1]4000", "\"[::1]4000\": expected \":PORT\" after \"]\""},
      {"[::1:4000", "\"[::1:4000\": no \"]\" after the IPv6 address"},
      {"[]:4000", "\"[]:4000\": \"\" is not an IPv6 address"},
      {"[127.0.0.1]:4000", "\"[127.0.0.1]:4000\": \"127.0.0.1\" is not an IPv6 address"},
      {"256.0.0.1:4000", "\"256.0.0.1:4000\": \"256.0.0.1\" is not an IPv4 address"},
      {"127.1:4000", "\"127.1:4000\": \"127.1\" is not an IPv4 address"},
      {"bad_host:4000", "\"bad_host:4000\": \"bad_host\" is not a host name"},
      {"-bad:4000", "\"-bad:4000\": \"-bad\" is not a host name"},
      {"a..b:4000", "\"a..b:4000\": \"a..b\" is not a host name"},
      {"host.:4000", "\"host.:4000\": \"host.\" is not a host name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(ParseListenAddress(c.text, &error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(ListenAddressTest, WarnsOfAnAddressOthersReachWithItsPort) {
  // The second argument names the listener and the third says what a stranger could do; both go
  // into the sentence as they are. A loopback address gives an empty string, which means no
  // warning.
  EXPECT_EQ(ReachableWarning({"0.0.0.0", 40123}, "capture window", "can read it"),
            "warning: the capture window listens on 0.0.0.0:40123: anyone who can reach that "
            "address can read it");
  EXPECT_EQ(ReachableWarning({"::", 4000}, "proxy", "can play"),
            "warning: the proxy listens on [::]:4000: anyone who can reach that address can play");
  EXPECT_EQ(ReachableWarning({"127.0.0.1", 4000}, "proxy", "can play"), "");
  EXPECT_EQ(ReachableWarning({"localhost", 4000}, "proxy", "can play"), "");
}

}  // namespace
}  // namespace vesk
