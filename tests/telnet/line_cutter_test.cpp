/*
 * Checks that typed input is cut into the same lines however it is split on arrival. A helper
 * feeds the bytes to the cutter in pieces of a fixed size and collects the finished lines and the
 * number of overlong ones through the two callbacks.
 */
#include "telnet/line_cutter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

struct Cut {
  std::vector<std::string> lines;
  int cuts = 0;
};

Cut CutInPieces(std::string_view sent, std::size_t piece) {
  Cut cut;
  LineCutter cutter([&cut](const std::string& line) { cut.lines.push_back(line); },
                    [&cut] { ++cut.cuts; });
  // The piece size must be above zero or the loop never advances; substr shortens the last piece
  // by itself.
  for (std::size_t at = 0; at < sent.size(); at += piece) cutter.Feed(sent.substr(at, piece));
  // Input that stops without a line end, such as "unfinished", still has to come out as a line.
  cutter.Finish();
  return cut;
}

// Cases with a NUL need the s suffix, because a plain literal would be taken to end at the NUL.
TEST(LineCutterTest, EveryLineEndOfATelnetClientEndsOneLine) {
  using std::string_literals::operator""s;
  // Exactly at the bound, so it passes uncut; one more character makes a cut.
  const std::string longest(kMaxTypedLine, 'z');
  const struct {
    std::string sent;
    std::vector<std::string> lines;
    int cuts = 0;
  } cases[] = {
      {"look\r\n", {"look"}},
      {"look\n", {"look"}},
      {"look\r\0"s, {"look"}},
      {"look\r", {"look"}},
      {"look\rsay hi\n", {"look", "say hi"}},
      {"a\r\n\r\nb\n\nc\r\0\r\0"s, {"a", "", "b", "", "c", ""}},
      {"\n\r", {"", ""}},
      {"unfinished", {"unfinished"}},
      {"", {}},
      {longest + "\r\n", {longest}},
      // The rest of a line past the bound is dropped, up to its line end,
      // and each such line told once.
      {longest + "zzz\r\nlook\n" + longest + "y\n", {longest, "look", longest}, 2},
      {longest + "zz\rzz", {longest, "zz"}, 1},
  };
  for (const auto& c : cases) {
    // Pieces of one byte separate every CR from the LF or NUL after it, which must not produce an
    // extra empty line.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{1000}}) {
      SCOPED_TRACE(c.sent.substr(0, 40) + " in pieces of " + std::to_string(piece));
      const Cut cut = CutInPieces(c.sent, piece);
      EXPECT_EQ(cut.lines, c.lines);
      EXPECT_EQ(cut.cuts, c.cuts);
    }
  }
}

}  // namespace
}  // namespace vesk
