/*
 * Checks how a client's bytes are cut into lines, and how a line is made fit to print. The cutter
 * hands each line to its callback without the line end; \r\n, \r\0, \n and a lone \r each end one.
 * Finish gives out what is left without an end.
 */
#include "serve_log/client_lines.h"

#include <gtest/gtest.h>

#include <vector>

namespace vesk {
namespace {

std::vector<std::string> CutInPieces(std::string_view sent, std::size_t piece) {
  std::vector<std::string> lines;
  ClientLines cutter([&lines](std::string_view line) { lines.emplace_back(line); });
  for (std::size_t at = 0; at < sent.size(); at += piece) cutter.Feed(sent.substr(at, piece));
  cutter.Finish();
  return lines;
}

TEST(ClientLinesTest, EveryLineEndOfATelnetClientEndsOneLine) {
  using std::string_literals::operator""s;
  // Two \n in a row give an empty line between them. A line over the limit is split and nothing is
  // lost: three characters too many come out as a second line, "zzz".
  const struct {
    std::string sent;
    std::vector<std::string> lines;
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
      {std::string(ClientLines::kMaxLine + 3, 'z') + "\r\n",
       {std::string(ClientLines::kMaxLine, 'z'), "zzz"}},
  };
  for (const auto& c : cases) {
    // Pieces of one byte split every \r\n and \r\0 between two calls of Feed, so the cutter must
    // remember a \r across calls or it would report an extra empty line.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{1000}}) {
      SCOPED_TRACE(EscapeForTerminal(c.sent) + " in pieces of " + std::to_string(piece));
      EXPECT_EQ(CutInPieces(c.sent, piece), c.lines);
    }
  }
}

TEST(ClientLinesTest, EscapesWhatATerminalCannotShow) {
  using std::string_literals::operator""s;
  EXPECT_EQ(EscapeForTerminal("say hi ~"), "say hi ~");
  EXPECT_EQ(EscapeForTerminal("\xff\xfb\x1f"
                              "look"),
            "\\xFF\\xFB\\x1Flook");
  EXPECT_EQ(EscapeForTerminal("a\\b\tc\x7f\xe9\0"s), "a\\\\b\\x09c\\x7F\\xE9\\x00");
}

}  // namespace
}  // namespace vesk
