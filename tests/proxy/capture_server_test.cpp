/*
 * Connects real sockets to a capture server on a loopback port and compares, byte for byte, what
 * each viewer receives. The fixture's server listens on a free port and hands its notes to the
 * test, which reads them after the traffic. Clients collect data only while the Qt event loop
 * runs, so each step goes through a bounded wait. A live broadcast has to follow a wait for the
 * viewer count, because a viewer taken later would get that text as recent text instead.
 */
#include "proxy/capture_server.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>
#include <vector>

#include "loopback_client.h"

namespace vesk {
namespace {

using testing::LoopbackClient;
using testing::SilentClient;
using testing::WaitFor;

class CaptureServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QString error;
    ASSERT_TRUE(server_.Listen({"127.0.0.1", 0}, &error)) << error.toStdString();
  }

  bool WaitViewers(std::size_t count) {
    return WaitFor([&] { return server_.viewer_count() == count; });
  }

  // Declared before server_, so it is built first and destroyed last: the server's callback
  // appends to it for as long as the server exists.
  std::vector<std::string> notes_;
  CaptureServer server_{[this](const std::string& line) { notes_.push_back(line); }};
};

// Lines of exactly `length` bytes with CR LF, numbered so that any loss shows.
std::string NumberedLines(int first, int count, std::size_t length) {
  std::string text;
  for (int i = first; i < first + count; ++i) {
    std::string line = "line " + std::to_string(i) + " ";
    line.resize(length - 2, '.');
    text += line + "\r\n";
  }
  return text;
}

TEST_F(CaptureServerTest, EveryViewerGetsTheTextLiveAndInputIsIgnored) {
  LoopbackClient one(server_.serverPort());
  LoopbackClient two(server_.serverPort());
  ASSERT_TRUE(WaitViewers(2));
  // Sent before the broadcasts, so that input which disturbed the server would show in the text,
  // the viewer count or the notes checked below.
  one.Send(std::string(100000, 'x'));
  server_.Broadcast("[20:01] Alda tells you 'hello'\r\n");
  server_.Broadcast("[20:02] Bron chats 'hi'\r\n");
  const std::string expected = "[20:01] Alda tells you 'hello'\r\n[20:02] Bron chats 'hi'\r\n";
  ASSERT_TRUE(one.WaitReceived(expected.size()));
  ASSERT_TRUE(two.WaitReceived(expected.size()));
  EXPECT_EQ(one.received(), expected);
  EXPECT_EQ(two.received(), expected);
  two.Close();
  ASSERT_TRUE(WaitViewers(1));
  server_.Broadcast("more\r\n");
  ASSERT_TRUE(one.WaitReceived(expected.size() + 6));
  EXPECT_EQ(one.received(), expected + "more\r\n");
  EXPECT_TRUE(notes_.empty());
}

TEST_F(CaptureServerTest, LateViewerFirstGetsTheRecentTextFromALineStart) {
  constexpr std::size_t kRecent = CaptureServer::kRecentBytes;
  const struct {
    const char* name;
    std::string shown;
    std::string recent;
  } cases[] = {
      {"nothing shown yet", "", ""},
      {"less than the recent text", "one\r\ntwo\r\n", "one\r\ntwo\r\n"},
      {"exactly the recent text", NumberedLines(0, 1024, 64), NumberedLines(0, 1024, 64)},
      {"one byte more drops the whole first line", "x" + NumberedLines(0, 1024, 64),
       NumberedLines(1, 1023, 64)},
      {"a boundary at a line start keeps that line", "head\r\n" + NumberedLines(0, 1024, 64),
       NumberedLines(0, 1024, 64)},
      {"a line cut by the boundary is left out",
       "head\r\n" + NumberedLines(0, 1024, 64) + "tail\r\n",
       NumberedLines(1, 1023, 64) + "tail\r\n"},
      {"long after, still the last 64 KiB", NumberedLines(0, 10000, 64),
       NumberedLines(10000 - 1024, 1024, 64)},
      {"one line longer than the recent text: its last part",
       std::string(kRecent + 10, 'y') + "\r\n", std::string(kRecent - 2, 'y') + "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CaptureServer server([](const std::string&) {});
    QString error;
    ASSERT_TRUE(server.Listen({"127.0.0.1", 0}, &error));
    // Shown in pieces of varied size, which must not matter.
    for (std::size_t at = 0, piece = 1; at < c.shown.size(); at += piece, piece = piece * 3 % 997) {
      // The pieces run 1, 3, 9, 27, 81, 243, 729, 193 and so on. 997 is prime, so the size never
      // becomes 0 and the loop always advances; substr shortens the last piece.
      server.Broadcast(c.shown.substr(at, piece));
    }
    LoopbackClient late(server.serverPort());
    ASSERT_TRUE(WaitFor([&] { return server.viewer_count() == 1; }));
    ASSERT_TRUE(late.WaitReceived(c.recent.size()));
    // The live line marks the end of the recent text: surplus bytes before it would make the total
    // size below differ.
    server.Broadcast("live\r\n");
    ASSERT_TRUE(late.WaitReceived(c.recent.size() + 6));
    EXPECT_EQ(late.received().size(), c.recent.size() + 6);
    EXPECT_TRUE(late.received() == c.recent + "live\r\n");
  }
}

TEST_F(CaptureServerTest, ViewerThatReadsNothingIsDroppedWhileOthersGoOn) {
  SilentClient silent(server_.serverPort());
  ASSERT_TRUE(silent.connected());
  LoopbackClient reader(server_.serverPort());
  ASSERT_TRUE(WaitViewers(2));

  // Far more than the silent viewer's backlog and every buffer in between.
  std::string sent;
  for (int i = 0; i < 20000 && server_.viewer_count() == 2; ++i) {
    const std::string line = NumberedLines(i, 1, 200);
    server_.Broadcast(line);
    sent += line;
    // Lets the reader empty its socket between lines; without this it would fall behind like the
    // silent viewer.
    QCoreApplication::processEvents();
  }
  ASSERT_EQ(server_.viewer_count(), 1u);
  ASSERT_EQ(notes_.size(), 1u);
  EXPECT_NE(notes_[0].find("capture window viewer 127.0.0.1:"), std::string::npos) << notes_[0];
  EXPECT_NE(notes_[0].find("dropped"), std::string::npos) << notes_[0];

  server_.Broadcast("after\r\n");
  sent += "after\r\n";
  ASSERT_TRUE(reader.WaitReceived(sent.size()));
  EXPECT_TRUE(reader.received() == sent);

  std::string silent_got;
  ASSERT_TRUE(silent.DrainUntilClosed(&silent_got));
  const std::string last_line = "vesk: this viewer fell too far behind and is disconnected\r\n";
  // Shows that some text came before the farewell, and keeps the subtractions below from wrapping.
  ASSERT_GT(silent_got.size(), last_line.size());
  EXPECT_EQ(silent_got.substr(silent_got.size() - last_line.size()), last_line);
  // Whole lines of what was shown, then the last line.
  const std::string before = silent_got.substr(0, silent_got.size() - last_line.size());
  EXPECT_TRUE(sent.compare(0, before.size(), before) == 0);
  EXPECT_LE(before.size(), CaptureServer::kViewerBacklogBytes + 4 * 1024 * 1024);
}

TEST_F(CaptureServerTest, ViewersBeyondTheMostAreToldAndClosed) {
  std::vector<std::unique_ptr<LoopbackClient>> viewers;
  for (std::size_t i = 0; i < CaptureServer::kMaxViewers; ++i) {
    viewers.push_back(std::make_unique<LoopbackClient>(server_.serverPort()));
  }
  ASSERT_TRUE(WaitViewers(CaptureServer::kMaxViewers));
  // The 64 is written out here and in the note below, so both texts must change along with
  // kMaxViewers.
  const std::string told = "vesk: the capture window has 64 viewers already; try again later\r\n";
  for (int i = 0; i < 3; ++i) {
    LoopbackClient extra(server_.serverPort());
    ASSERT_TRUE(extra.WaitClosed());
    EXPECT_EQ(extra.received(), told);
  }
  EXPECT_EQ(server_.viewer_count(), CaptureServer::kMaxViewers);
  // One note for the run of them, and their number once a viewer is taken.
  ASSERT_EQ(notes_.size(), 1U);
  EXPECT_TRUE(notes_[0].starts_with("viewer 127.0.0.1:")) << notes_[0];
  EXPECT_TRUE(notes_[0].ends_with(" refused: 64 viewers are connected, the most it takes"))
      << notes_[0];
  viewers.front()->Close();
  ASSERT_TRUE(WaitViewers(CaptureServer::kMaxViewers - 1));
  LoopbackClient next(server_.serverPort());
  ASSERT_TRUE(WaitViewers(CaptureServer::kMaxViewers));
  server_.Broadcast("seen\r\n");
  EXPECT_TRUE(next.WaitReceived(6));
  EXPECT_EQ(next.received(), "seen\r\n");
  // The first refusal was noted at once and the next two only counted; taking a new viewer ends
  // the run and brings the total of 3.
  EXPECT_EQ(notes_.back(), "3 viewers in all were refused");
}

TEST_F(CaptureServerTest, ListeningOnAPortInUseSaysWhere) {
  CaptureServer second([](const std::string&) {});
  QString error;
  EXPECT_FALSE(second.Listen({"127.0.0.1", server_.serverPort()}, &error));
  // Only the beginning is compared, since the reason after the colon comes from the system.
  EXPECT_TRUE(
      error.startsWith(QStringLiteral("cannot listen on 127.0.0.1:%1: ").arg(server_.serverPort())))
      << error.toStdString();
}

}  // namespace
}  // namespace vesk
