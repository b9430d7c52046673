// The web page's server over loopback: what it answers, to whom, and how a
// page's feed starts, resumes and is bounded. Every wait is bounded.
#include "proxy/web_server.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "loopback_client.h"
#include "proxy/capture_feed.h"

namespace vesk {
namespace {

using testing::LoopbackClient;
using testing::WaitFor;

const std::string kToken = "00112233445566778899aabbccddeeff";

CapturedLine Line(std::int32_t session, Channel channel, const std::string& text) {
  return {session, channel, 0, "", text};
}

// Each header in more_headers must bring its own \r\n, because the empty line that ends the
// request is put directly after it.
std::string Get(const std::string& target, const std::string& host,
                const std::string& more_headers = "") {
  return "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\n" + more_headers + "\r\n";
}

class WebServerTest : public ::testing::Test {
 protected:
  void Start(std::optional<std::string> token) {
    server_ =
        std::make_unique<WebServer>(feed_, nullptr, std::move(token),
                                    [this](const std::string& note) { notes_.push_back(note); });
    // Port 0 lets the system pick a free port, so tests running side by side do not collide;
    // clients ask serverPort() for the one chosen.
    QString error;
    ASSERT_TRUE(server_->Listen({"127.0.0.1", 0}, &error)) << error.toStdString();
  }

  // The whole answer to one request, read until its body is complete.
  std::string Ask(const std::string& request) {
    // The client lives only for this call, so its connection ends on return and takes no place in
    // what the test does next.
    LoopbackClient client(server_->serverPort());
    EXPECT_TRUE(client.WaitConnected());
    client.Send(request);
    EXPECT_TRUE(WaitFor([&] {
      const std::size_t head_end = client.received().find("\r\n\r\n");
      if (head_end == std::string::npos) return false;
      const std::size_t length_at = client.received().find("Content-Length: ");
      // An answer without a length in its head counts as complete once the head is there. A match
      // after head_end is text of the body, not a header.
      if (length_at == std::string::npos || length_at > head_end) return true;
      // 16 is the length of "Content-Length: ", and stoul stops at the \r after the digits. With
      // head_end at 100 and a length of 20, the answer is complete at 100 + 4 + 20 = 124 bytes;
      // the 4 are the empty line's \r\n\r\n.
      const std::size_t length = std::stoul(client.received().substr(length_at + 16));
      return client.received().size() >= head_end + 4 + length;
    }));
    return client.received();
  }

  // The "line" events' texts in what a page received.
  static std::vector<std::string> LineTexts(const std::string& received) {
    std::vector<std::string> texts;
    for (std::size_t at = received.find("event: line\ndata: "); at != std::string::npos;
         at = received.find("event: line\ndata: ", at + 1)) {
      // 18 is the length of the searched text, "event: line\ndata: ", so start is the first byte
      // of the JSON.
      const std::size_t start = at + 18;
      const std::size_t end = received.find('\n', start);
      // The data of the last event may still be on its way. Tests poll this function while bytes
      // arrive, and parsing half a JSON text would throw.
      if (end == std::string::npos) break;
      const auto data = nlohmann::json::parse(received.substr(start, end - start));
      texts.push_back(data["spans"][0]["t"]);
    }
    return texts;
  }

  CaptureFeed feed_{"Default", "run7"};
  std::vector<std::string> notes_;
  // Declared last, so it is destroyed first, while notes_, which its callback writes to, and feed_
  // still exist.
  std::unique_ptr<WebServer> server_;
};

struct AnswerCase {
  const char* name;
  bool with_token;
  std::string request;
  // Compared as the start of the answer, so a case may give just the version and the code and
  // leave the words after them open.
  std::string status_line;
};

// WithParamInterface adds the parameter to a fixture that is already a Test; TestWithParam would
// bring in a second Test base.
class WebServerAnswerTest : public WebServerTest,
                            public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(WebServerAnswerTest, AnswersOnlyARequestThatMayBeAnswered) {
  Start(GetParam().with_token ? std::optional(kToken) : std::nullopt);
  const std::string answer = Ask(GetParam().request);
  EXPECT_TRUE(answer.starts_with(GetParam().status_line)) << answer;
}

INSTANTIATE_TEST_SUITE_P(
    Requests, WebServerAnswerTest,
    ::testing::Values(
        AnswerCase{"PageOnLoopback", false, Get("/", "127.0.0.1:4002"), "HTTP/1.1 200 OK"},
        AnswerCase{"ScriptOnLoopback", false, Get("/page.js", "localhost"), "HTTP/1.1 200 OK"},
        AnswerCase{"StyleOnLoopback", false, Get("/style.css", "localhost"), "HTTP/1.1 200 OK"},
        AnswerCase{"ForeignHostOnLoopback", false, Get("/", "evil.example"), "HTTP/1.1 403"},
        AnswerCase{"UnknownPath", false, Get("/nothing", "localhost"), "HTTP/1.1 404"},
        AnswerCase{"PostToThePage", false,
                   "POST / HTTP/1.1\r\nHost: localhost\r\nContent-Length: 0\r\n\r\n",
                   "HTTP/1.1 405"},
        AnswerCase{"NoToken", true, Get("/", "192.0.2.7:4002"), "HTTP/1.1 403"},
        AnswerCase{"NoTokenForTheFeed", true, Get("/events", "192.0.2.7:4002"), "HTTP/1.1 403"},
        AnswerCase{"WrongToken", true, Get("/?token=f" + kToken.substr(1), "192.0.2.7"),
                   "HTTP/1.1 403"},
        AnswerCase{"TokenInQuery", true, Get("/?token=" + kToken, "192.0.2.7"), "HTTP/1.1 200 OK"},
        AnswerCase{"TokenInCookie", true,
                   Get("/style.css", "192.0.2.7", "Cookie: vesk_token=" + kToken + "\r\n"),
                   "HTTP/1.1 200 OK"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebServerTest, ThePagesFirstAnswerSetsTheTokensCookie) {
  Start(kToken);
  const std::string answer = Ask(Get("/?token=" + kToken, "192.0.2.7"));
  // The page asks for page.js without a token in the address, so that request is only allowed
  // because of the cookie set here.
  EXPECT_NE(answer.find("Set-Cookie: vesk_token=" + kToken + "; Path=/; HttpOnly; SameSite=Strict"),
            std::string::npos)
      << answer;
  EXPECT_NE(answer.find("<script src=\"page.js\">"), std::string::npos) << answer;
}

TEST_F(WebServerTest, APageGetsTheRecentLinesThenLiveOnesAndResumesAfterItsLast) {
  Start(std::nullopt);
  feed_.SessionOpened(1);
  // Shown before any page is connected, so the page can get these two only from what the feed has
  // kept.
  feed_.LineShown(Line(1, Channel::Chat, "one"));
  feed_.LineShown(Line(1, Channel::Tell, "two"));
  {
    LoopbackClient page(server_->serverPort());
    ASSERT_TRUE(page.WaitConnected());
    page.Send(Get("/events", "127.0.0.1"));
    ASSERT_TRUE(WaitFor([&] { return LineTexts(page.received()).size() == 2; }));
    EXPECT_TRUE(page.received().starts_with("HTTP/1.1 200 OK\r\n")) << page.received();
    EXPECT_NE(page.received().find("Content-Type: text/event-stream\r\n"), std::string::npos);
    EXPECT_NE(page.received().find("event: hello\ndata: {\"run\":\"run7\""), std::string::npos);
    EXPECT_EQ(server_->page_count(), 1U);
    feed_.LineShown(Line(1, Channel::Say, "three"));
    feed_.SessionOpened(2);
    ASSERT_TRUE(WaitFor([&] { return LineTexts(page.received()).size() == 3; }));
    EXPECT_EQ(LineTexts(page.received()), (std::vector<std::string>{"one", "two", "three"}));
    // The sessions event is sent after the third line and may arrive later than it, so it needs a
    // wait of its own.
    EXPECT_TRUE(WaitFor([&] {
      return page.received().find("event: sessions\ndata: {\"sessions\":[1,2]}") !=
             std::string::npos;
    }));
  }
  // The server learns of the closed connection only while events run. Waiting here makes sure that
  // "four" is shown while no page is connected, so it too must come from the kept lines.
  EXPECT_TRUE(WaitFor([&] { return server_->page_count() == 0; }));
  feed_.LineShown(Line(2, Channel::Say, "four"));
  // The browser comes back with the last id it had.
  LoopbackClient back(server_->serverPort());
  ASSERT_TRUE(back.WaitConnected());
  // The id is the run's name and the number of a line in it, counted from 1. run7.2 stands for
  // "two", so the answer starts at "three", even though the first page had already been sent that
  // one.
  back.Send(Get("/events", "127.0.0.1", "Last-Event-ID: run7.2\r\n"));
  ASSERT_TRUE(WaitFor([&] { return LineTexts(back.received()).size() == 2; }));
  EXPECT_EQ(LineTexts(back.received()), (std::vector<std::string>{"three", "four"}));
  // One of another run of the proxy gets all there is.
  LoopbackClient other(server_->serverPort());
  ASSERT_TRUE(other.WaitConnected());
  // Taken as a place in this run, 3 would skip all but "four". Getting all four lines shows that
  // the run's name is compared before the number is used.
  other.Send(Get("/events", "127.0.0.1", "Last-Event-ID: run6.3\r\n"));
  EXPECT_TRUE(WaitFor([&] { return LineTexts(other.received()).size() == 4; }));
}

TEST_F(WebServerTest, AStalledPageIsBoundedAndDroppedWithANoteWhileOthersGoOn) {
  Start(std::nullopt);
  LoopbackClient stalled(server_->serverPort());
  ASSERT_TRUE(stalled.WaitConnected());
  // It stops reading once its request is sent.
  QObject::disconnect(&stalled.socket(), &QTcpSocket::readyRead, nullptr, nullptr);
  // With a full buffer of 4096 bytes Qt stops taking data from the system's socket, so the unread
  // bytes pile up on the server's side. Without this limit Qt would go on collecting them in
  // memory and the page would never look stalled.
  stalled.socket().setReadBufferSize(4096);
  stalled.Send(Get("/events", "127.0.0.1"));
  LoopbackClient reader(server_->serverPort());
  ASSERT_TRUE(reader.WaitConnected());
  reader.Send(Get("/events", "127.0.0.1"));
  // Both pages must be counted before the first line is shown, or a late one would get part of the
  // lines from the backlog and the total below would not hold.
  ASSERT_TRUE(WaitFor([&] { return server_->page_count() == 2; }));

  const std::string text(200, 'x');
  const std::size_t total = CaptureFeed::kBacklogLines * 3;
  // The test's sockets move data only while events run. Showing all the lines without a break
  // would leave the reader behind as well, and it could be dropped like the stalled page.
  for (std::size_t i = 0; i < total; ++i) {
    feed_.LineShown(Line(1, Channel::Chat, text));
    // A page that reads keeps up with what the game sends at this pace.
    if (i % 50 == 0) QCoreApplication::processEvents();
  }
  EXPECT_TRUE(WaitFor([&] { return server_->page_count() == 1; }));
  // Exactly one note: the reader must not have caused one. The assertion also guards the use of
  // notes_[0] below.
  ASSERT_EQ(notes_.size(), 1U);
  EXPECT_TRUE(notes_[0].starts_with("web page 127.0.0.1:")) << notes_[0];
  EXPECT_TRUE(notes_[0].ends_with(" fell too far behind and is disconnected")) << notes_[0];
  const auto count = [](const std::string& text) {
    std::size_t lines = 0;
    for (std::size_t at = text.find("event: line"); at != std::string::npos;
         at = text.find("event: line", at + 1)) {
      ++lines;
    }
    return lines;
  };
  // Counting finds only the starts of events, so the last one could still be incomplete; the empty
  // line at the end shows that it has fully arrived.
  EXPECT_TRUE(WaitFor([&] {
    return reader.received().ends_with("\n\n") && count(reader.received()) == total;
  })) << count(reader.received());
}

TEST_F(WebServerTest, MorePagesThanItServesAreTurnedAway) {
  Start(std::nullopt);
  // Keeps the clients alive to the end of the test. A client destroyed in the loop would free its
  // place, and the limit would not be reached.
  std::vector<std::unique_ptr<LoopbackClient>> pages;
  for (std::size_t i = 0; i < WebServer::kMostPages; ++i) {
    pages.push_back(std::make_unique<LoopbackClient>(server_->serverPort()));
    ASSERT_TRUE(pages.back()->WaitConnected());
    pages.back()->Send(Get("/events", "127.0.0.1"));
  }
  // Connections are handled as events run, so without this wait the extra request could be served
  // before all the places are taken.
  ASSERT_TRUE(WaitFor([&] { return server_->page_count() == WebServer::kMostPages; }));
  EXPECT_TRUE(Ask(Get("/events", "127.0.0.1")).starts_with("HTTP/1.1 503"));
}

TEST(WebPageAddressTest, NamesTheTokenOnlyWhenThereIsOne) {
  EXPECT_EQ(WebPageAddress({"127.0.0.1", 4002}, std::nullopt), "http://127.0.0.1:4002/");
  // The listening address is put into the link as it is, even when it means every interface.
  EXPECT_EQ(WebPageAddress({"0.0.0.0", 4002}, std::string("ab")), "http://0.0.0.0:4002/?token=ab");
}

}  // namespace
}  // namespace vesk
