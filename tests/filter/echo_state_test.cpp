#include "filter/echo_state.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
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

// The fast path looks at a chunk 16 characters at a time; a command must be
// seen wherever it stands, also in the last few characters the blocks leave.
TEST(FollowEchoTest, SeesACommandAnywhereInAChunkOfAnySize) {
  for (const std::size_t size : {3u, 15u, 16u, 17u, 31u, 32u, 33u, 64u, 70u, 128u, 129u, 200u}) {
    for (std::size_t at = 0; at + 3 <= size; ++at) {
      std::string chunk(size, 'x');
      chunk.replace(at, 3, "\xFF\xFB\x01");
      std::string tail = "ab";  // as after an earlier chunk
      bool echo_off = false;
      FollowEcho(chunk, tail, echo_off);
      EXPECT_TRUE(echo_off) << "size " << size << ", command at " << at;
      // The command split by the chunk's end is seen with the next chunk.
      echo_off = false;
      tail = "ab";
      FollowEcho(std::string_view(chunk).substr(0, at + 2), tail, echo_off);
      FollowEcho(std::string_view(chunk).substr(at + 2), tail, echo_off);
      EXPECT_TRUE(echo_off) << "size " << size << ", split command at " << at;
    }
  }
}

}  // namespace
}  // namespace vesk
