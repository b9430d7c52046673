/*
 * Checks a server that plays a recorded log to each client that connects and reports what the
 * clients type. Every client gets the log from its start, byte for byte, and keeps its connection
 * afterwards. Typed lines and telnet commands go to one callback and notes on connections to
 * another, both marked with the client's number; the fixture collects them in lines_ and notes_.
 * Server and clients make progress only inside the waits, so each test waits for an effect before
 * it relies on it.
 */
#include "serve_log/log_server.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "proxy/loopback_client.h"
#include "telnet/line_cutter.h"

namespace vesk {
namespace {

using testing::LoopbackClient;
using testing::SilentClient;
using testing::WaitFor;

// A log with telnet commands, bytes of every value and no line end at its
// end, as logs of a game are.
std::string RecordedGame(std::size_t repeat) {
  std::string game = "\xff\xfb\x01Give me a passphrase: \xff\xfc\x01\r\n";
  for (std::size_t i = 0; i < repeat; ++i) {
    game += "Alda tells you 'line " + std::to_string(i) + "'\r\n\xff\xf9";
    // One raw byte after each line, 0 to 255 in turn, so every value occurs once repeat is at
    // least 256.
    game += static_cast<char>(i % 256);
  }
  return game + "> ";
}

class LogServerTest : public ::testing::Test {
 protected:
  void StartServer(const std::string& log, std::uint64_t rate) {
    log_path_ = std::filesystem::temp_directory_path() /
                ("vesk_log_server_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log");
    // The temporary stream is closed at the end of this statement, so the whole log is on disk
    // before the server opens it.
    std::ofstream(log_path_, std::ios::binary) << log;
    server_ = std::make_unique<LogServer>(
        log_path_, rate,
        LogServer::Output{[this](const std::string& line) { lines_.push_back(line); },
                          [this](const std::string& line) { notes_.push_back(line); }});
    QString error;
    ASSERT_TRUE(server_->Listen({"127.0.0.1", 0}, &error)) << error.toStdString();
  }
  void TearDown() override {
    // lines_ and notes_ are declared after server_ and so are destroyed before it. Resetting the
    // server here keeps its callbacks from reaching them once they are gone; it also lets go of
    // the log before the file is removed.
    server_.reset();
    std::filesystem::remove(log_path_);
  }

  std::filesystem::path log_path_;
  std::unique_ptr<LogServer> server_;
  std::vector<std::string> lines_;
  std::vector<std::string> notes_;
};

TEST_F(LogServerTest, EachClientGetsTheWholeLogByteForByte) {
  for (const std::uint64_t rate : {std::uint64_t{0}, std::uint64_t{2'000'000}}) {
    SCOPED_TRACE(rate);
    const std::string log = RecordedGame(20000);
    StartServer(log, rate);
    LoopbackClient one(server_->serverPort());
    LoopbackClient two(server_->serverPort());
    ASSERT_TRUE(one.WaitReceived(log.size()));
    ASSERT_TRUE(two.WaitReceived(log.size()));
    // Not EXPECT_EQ, which on a mismatch would print both texts of about 629,000 bytes.
    EXPECT_TRUE(one.received() == log);
    EXPECT_TRUE(two.received() == log);
    // Two notes for each client: that it connected, and that the whole log was sent.
    ASSERT_TRUE(WaitFor([&] { return notes_.size() >= 4; }));
    EXPECT_NE(
        std::find(notes_.begin(), notes_.end(),
                  "client 1: the whole log was sent (" + std::to_string(log.size()) + " bytes)"),
        notes_.end());
    // The connection stays open after the log, for the player to type.
    EXPECT_FALSE(one.closed());
    EXPECT_EQ(server_->client_count(), 2u);
    // The server goes before the notes are cleared, so nothing of this round can be added after
    // that and the next one counts from zero.
    server_.reset();
    notes_.clear();
  }
}

TEST_F(LogServerTest, PrintsEachLineAndTelnetCommandAClientSendsMarkedWithTheClient) {
  StartServer("Welcome\r\n", 0);
  LoopbackClient one(server_->serverPort());
  // "Welcome\r\n" is 9 bytes. Having them proves that the first client was accepted before the
  // second connects, which settles which is client 1 and which client 2.
  ASSERT_TRUE(one.WaitReceived(9));
  LoopbackClient two(server_->serverPort());
  ASSERT_TRUE(two.WaitReceived(9));
  // This gives two lines, the telnet command and "look". "say hi" has no end yet and must be held,
  // apart from what client 2 sends meanwhile.
  one.Send("\xff\xfd\x01look\r\nsay hi");
  ASSERT_TRUE(WaitFor([&] { return lines_.size() == 2; }));
  two.Send("north\n");
  ASSERT_TRUE(WaitFor([&] { return lines_.size() == 3; }));
  // The \r ends the line at once. The \0 that opens the next send belongs to it and must not make
  // an empty line.
  one.Send(" there\r");
  ASSERT_TRUE(WaitFor([&] { return lines_.size() == 4; }));
  // A data byte 255 (IAC IAC), then a subnegotiation (NAWS) inside the line.
  one.Send(std::string("\0qu\xff\xffit\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0!", 17));
  // The last text has no line end, so closing is what brings it out. That is why the
  // subnegotiation, sent in the middle of it, is listed before it.
  one.Close();
  ASSERT_TRUE(WaitFor([&] { return server_->client_count() == 1; }));
  EXPECT_EQ(lines_,
            (std::vector<std::string>{"client 1 telnet: DO 1", "client 1: look", "client 2: north",
                                      "client 1: say hi there", "client 1 telnet: SB 31 (4 bytes)",
                                      "client 1: qu\\xFFit!"}));
  EXPECT_EQ(notes_.back(), "client 1 disconnected");
  EXPECT_EQ(notes_.front().rfind("client 1 connected from 127.0.0.1:", 0), 0u) << notes_.front();
}

TEST_F(LogServerTest, CutsALineLongerThanATypedLineMayBeAndSaysSo) {
  StartServer("Welcome\r\n", 0);
  LoopbackClient one(server_->serverPort());
  ASSERT_TRUE(one.WaitReceived(9));
  // The 5 characters over the limit are dropped, not given as a line of their own, and "look"
  // shows that the dropping stops at the line's end.
  one.Send(std::string(kMaxTypedLine + 5, 'x') + "\r\nlook\r\n");
  ASSERT_TRUE(WaitFor([&] { return lines_.size() == 2; }));
  EXPECT_EQ(lines_, (std::vector<std::string>{"client 1: " + std::string(kMaxTypedLine, 'x'),
                                              "client 1: look"}));
  EXPECT_NE(std::find(notes_.begin(), notes_.end(),
                      "client 1: a line longer than 8192 characters; the rest of it is dropped"),
            notes_.end());
}

TEST_F(LogServerTest, ClientThatReadsNothingDoesNotHoldUpAnother) {
  // About 13 MB, which must be more than the buffers between server and client hold; otherwise the
  // silent client would get it all without reading.
  const std::string log = RecordedGame(400000);
  StartServer(log, 0);
  SilentClient silent(server_->serverPort());
  ASSERT_TRUE(silent.connected());
  LoopbackClient reader(server_->serverPort());
  ASSERT_TRUE(reader.WaitReceived(log.size()));
  EXPECT_TRUE(reader.received() == log);
  // The silent one has what the buffers between hold, not the whole log; it
  // gets the rest once it reads.
  std::string silent_got;
  ASSERT_TRUE(silent.DrainUntil(&silent_got, 1));
  EXPECT_LT(silent_got.size(), log.size());
  ASSERT_TRUE(silent.DrainUntil(&silent_got, log.size()));
  EXPECT_TRUE(silent_got == log);
}

}  // namespace
}  // namespace vesk
