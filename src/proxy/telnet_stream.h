// One side of a telnet connection as libtelnet parses it: the bytes a peer
// sends go in, and come out as libtelnet's events (text, commands,
// negotiations, subnegotiations, compression). The tracker runs in proxy
// mode, so it answers no negotiation by itself: the proxy decides each.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// libtelnet.h uses size_t without including what declares it.
using std::size_t;
#include <libtelnet.h>

namespace vesk {

inline constexpr unsigned char kIac = TELNET_IAC;
inline constexpr unsigned char kOptionEcho = TELNET_TELOPT_ECHO;
inline constexpr unsigned char kOptionCompress2 = TELNET_TELOPT_COMPRESS2;
inline constexpr unsigned char kOptionMxp = 91;

class TelnetStream {
 public:
  // `handler` receives every event that Receive parses, in order. A
  // TELNET_EV_SEND event (what the tracker itself sends) goes to `send`.
  using Handler = std::function<void(const telnet_event_t& event)>;
  using Sender = std::function<void(std::string_view bytes)>;
  TelnetStream(Handler handler, Sender send);
  ~TelnetStream();
  TelnetStream(const TelnetStream&) = delete;
  TelnetStream& operator=(const TelnetStream&) = delete;

  // Parses `bytes`, which may cut a command anywhere; the events of what is
  // complete are delivered before it returns. Inflates a compressed stream
  // once the peer has started one.
  //
  // Text that is known to be text (the parser stands between commands, the
  // stream is not compressed, and no IAC comes before it) is delivered as
  // the one data event libtelnet would give for it, without libtelnet
  // looking at each of its bytes; the rest goes through libtelnet.
  void Receive(std::string_view bytes);

  // Sends IAC `command` `option` (WILL, WONT, DO or DONT) through `send`.
  void Negotiate(unsigned char command, unsigned char option);

  // Starts over as for a new connection: nothing of a command cut short,
  // and no compression. Not from inside Receive.
  void Reset();

 private:
  static void OnEvent(telnet_t* telnet, telnet_event_t* event, void* user_data);

  void Deliver(const telnet_event_t& event);

  Handler handler_;
  Sender send_;
  telnet_t* telnet_;
  // Whether libtelnet stands between commands: at the start, and after a
  // parse whose last event was text that ran to the end of what it was given.
  bool between_commands_ = true;
  bool inflating_ = false;
  const char* parsed_end_ = nullptr;  // the end of what libtelnet parses now
};

// `text` with every IAC doubled, as text is sent on a telnet connection.
void AppendEscapedText(std::string& out, std::string_view text);

// The bytes of a command as a peer sends it: IAC and the command, with the
// option of a negotiation, and IAC SB option payload IAC SE (payload escaped)
// for a subnegotiation.
std::string CommandBytes(unsigned char command);
std::string NegotiationBytes(unsigned char command, unsigned char option);
std::string SubnegotiationBytes(unsigned char option, std::string_view payload);

}  // namespace vesk
