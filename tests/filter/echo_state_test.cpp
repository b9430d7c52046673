#include "filter/echo_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

struct EchoCase {
  std::vector<std::string> chunks;
  bool echo_off;
};

TEST(FollowEchoTest, TheLastCommandCountsAcrossChunkBorders) {
  const EchoCase cases[] = {
      {{"Enter \xFF\xFB\x01 passphrase: "}, true},
      {{"\xFF\xFB\x01", "ok \xFF\xFC\x01\r\n"}, false},
      {{"\xFF\xFC\x01 then \xFF\xFB\x01"}, true},
      {{"abc\xFF", "\xFB\x01"}, true},
      {{"abc\xFF\xFB", "\x01"}, true},
      {{"\xFF", "\xFB", "\x01"}, true},
      {{"\xFF\xFB\x01", "\xFF", "\xFC", "\x01"}, false},
      {{"\xFF\xFB\x02", "\xFF\xFD\x01"}, false},
      {{"plain text"}, false},
  };
  for (const EchoCase& c : cases) {
    std::string tail;
    bool echo_off = false;
    for (const std::string& chunk : c.chunks) FollowEcho(chunk, tail, echo_off);
    EXPECT_EQ(echo_off, c.echo_off) << testing::PrintToString(c.chunks);
    EXPECT_LE(tail.size(), 2u);
  }
}

}  // namespace
}  // namespace vesk
