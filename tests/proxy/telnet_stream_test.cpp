// The parser of one side of a connection gives the events that libtelnet
// itself gives for the whole stream, however the stream is cut: the text it
// hands on without libtelnet is exactly the text libtelnet would have given.
#include "proxy/telnet_stream.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "deflated.h"

namespace vesk {
namespace {

// Each event as a line of text; adjacent text is joined, as a cut stream
// gives the same text in more pieces.
class EventLog {
 public:
  void Add(const telnet_event_t& event) {
    if (event.type == TELNET_EV_DATA) {
      if (lines_.empty() || !lines_.back().starts_with("text ")) lines_.emplace_back("text ");
      lines_.back().append(event.data.buffer, event.data.size);
      return;
    }
    std::string line = "event " + std::to_string(static_cast<int>(event.type));
    switch (event.type) {
      case TELNET_EV_IAC:
        line += " " + std::to_string(event.iac.cmd);
        break;
      case TELNET_EV_WILL:
      case TELNET_EV_WONT:
      case TELNET_EV_DO:
      case TELNET_EV_DONT:
        line += " " + std::to_string(event.neg.telopt);
        break;
      case TELNET_EV_SUBNEGOTIATION:
        line += " " + std::to_string(event.sub.telopt) + " " +
                std::string(event.sub.buffer, event.sub.size);
        break;
      case TELNET_EV_COMPRESS:
        line += " " + std::to_string(event.compress.state);
        break;
      default:
        break;
    }
    lines_.push_back(line);
  }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

// What libtelnet gives for `stream` in one piece, in the proxy's mode.
std::vector<std::string> LibtelnetEvents(const std::string& stream) {
  static const telnet_telopt_t kNoOptions[] = {{-1, 0, 0}};
  EventLog log;
  const auto on_event = [](telnet_t* /*telnet*/, telnet_event_t* event, void* user_data) {
    if (event->type != TELNET_EV_SEND) static_cast<EventLog*>(user_data)->Add(*event);
  };
  telnet_t* telnet = telnet_init(kNoOptions, on_event, TELNET_FLAG_PROXY, &log);
  telnet_recv(telnet, stream.data(), stream.size());
  telnet_free(telnet);
  return log.lines();
}

// What TelnetStream gives for `stream` cut at each of `cuts`.
std::vector<std::string> StreamEvents(const std::string& stream,
                                      const std::vector<std::size_t>& cuts) {
  EventLog log;
  TelnetStream parser([&log](const telnet_event_t& event) { log.Add(event); },
                      [](std::string_view /*bytes*/) {});
  std::size_t from = 0;
  for (const std::size_t cut : cuts) {
    parser.Receive(std::string_view(stream).substr(from, cut - from));
    from = cut;
  }
  parser.Receive(std::string_view(stream).substr(from));
  return log.lines();
}

struct StreamCase {
  const char* name;
  std::string stream;
};

void PrintTo(const StreamCase& stream_case, std::ostream* out) { *out << stream_case.name; }

class TelnetStreamTest : public testing::TestWithParam<StreamCase> {};

TEST_P(TelnetStreamTest, GivesLibtelnetsEventsHoweverTheStreamIsCut) {
  const std::string& stream = GetParam().stream;
  const std::vector<std::string> expected = LibtelnetEvents(stream);
  EXPECT_EQ(StreamEvents(stream, {}), expected);
  // In two pieces at every place (at a stride for a long stream), and one
  // byte at a time.
  const std::size_t stride = stream.size() / 300 + 1;
  for (std::size_t split = 1; split < stream.size(); split += stride) {
    EXPECT_EQ(StreamEvents(stream, {split}), expected) << "split at " << split;
  }
  if (stream.size() < 2000) {
    std::vector<std::size_t> every;
    for (std::size_t at = 1; at < stream.size(); ++at) every.push_back(at);
    EXPECT_EQ(StreamEvents(stream, every), expected) << "one byte at a time";
  }
}

const std::string kGa = "\xFF\xF9";
const std::string kWillCompress = "\xFF\xFB\x56";
const std::string kStartCompress = "\xFF\xFA\x56\xFF\xF0";

INSTANTIATE_TEST_SUITE_P(
    Streams, TelnetStreamTest,
    testing::Values(
        StreamCase{"TextOnly", "You see a lantern.\r\nAnn chats 'hi'\r\n> "},
        StreamCase{"CommandsBetweenText", "> a\r\n> " + kGa + "b \xFF\xFF c\xFF\xFB\x01pass: " +
                                              "\xFF\xFC\x01\r\n\xFF\xEF" + "after"},
        StreamCase{"CommandsFirstAndLast", kGa + "\xFF\xFD\x1F" + "text" + kGa},
        StreamCase{"Subnegotiations",
                   "x\xFF\xFA\xC9"
                   "Char {\"a\": \"\xFF\xFF\"}\xFF\xF0"
                   "y\xFF\xFA\x46\x01NAME\x02Korvath\xFF\xF0z"},
        StreamCase{"AnEscapedIacAtTheEnd", "text \xFF\xFF"},
        StreamCase{"AnOversizedSubnegotiation",
                   "before\xFF\xFA\xC9" + std::string(20000, 'p') + "\xFF\xF0" + "after\r\n"},
        StreamCase{"CompressedAfterText",
                   kWillCompress + "> a\r\n" + kStartCompress +
                       Deflated("b\r\n" + kGa + "Ann chats 'hi'\r\n\xFF\xFF> " + kGa)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesk
