// One side of a telnet connection, parsed: the bytes a peer sends go in, and
// come out as events (text, commands, negotiations, subnegotiations, the
// start and end of a compressed stream), in order, however the bytes are cut.
// Nothing is answered here: the proxy decides each negotiation.
//
// The parser is the proxy's own rather than libtelnet's (Debian's 0.21):
// libtelnet crashed on a subnegotiation broken by IAC NUL inside a
// compressed stream, kept at most 16 KiB of a subnegotiation, threw away
// what followed the end of a compressed stream in the same read, and
// inflated a whole read into one buffer, however large that came out.
//
// Compressed streams (MCCP2, option 86) are inflated only on a side that
// accepted them, and in steps of at most kInflateStep inflated bytes: the
// rest of what was received is kept (pending()) until Continue asks for the
// next step, so that a few kilobytes that inflate to gigabytes cost no more
// memory than one step, and the caller can stop while its output backs up.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vesk {

inline constexpr unsigned char kIac = 255;
inline constexpr unsigned char kTelnetDont = 254;
inline constexpr unsigned char kTelnetDo = 253;
inline constexpr unsigned char kTelnetWont = 252;
inline constexpr unsigned char kTelnetWill = 251;
inline constexpr unsigned char kTelnetSb = 250;
inline constexpr unsigned char kTelnetGa = 249;
inline constexpr unsigned char kTelnetNop = 241;
inline constexpr unsigned char kTelnetSe = 240;
inline constexpr unsigned char kTelnetEor = 239;
// The lowest byte that makes a command after IAC; IAC and a lower byte are
// no command, but a peer's unescaped 255 and the character after it.
inline constexpr unsigned char kTelnetLowestCommand = kTelnetEor;

inline constexpr unsigned char kOptionEcho = 1;
inline constexpr unsigned char kOptionCompress2 = 86;
inline constexpr unsigned char kOptionMxp = 91;

// The longest subnegotiation payload that is passed on; a longer one is
// dropped whole, with a warning.
inline constexpr std::size_t kMaxSubnegotiation = std::size_t{1} << 20;
// The most inflated bytes one Receive or Continue parses.
inline constexpr std::size_t kInflateStep = std::size_t{64} * 1024;

struct TelnetEvent {
  enum class Kind {
    Text,            // `bytes`: text, a doubled IAC as the one character 255
    Command,         // IAC `command` (GA, EOR, NOP, ...)
    Negotiation,     // IAC `command` (WILL, WONT, DO or DONT) `option`
    Subnegotiation,  // IAC SB `option` `bytes` (unescaped) IAC SE
    CompressionStarted,
    CompressionEnded,
    Warning,  // `bytes`: what was dropped, and why; the stream goes on
    Error,    // `bytes`: why the stream cannot be read on; nothing follows
  };
  Kind kind = Kind::Text;
  unsigned char command = 0;
  unsigned char option = 0;
  std::string_view bytes;  // valid during the handler's call only
};

class TelnetStream {
 public:
  // Receives every event, in order. It must not call back into the stream,
  // except for AcceptCompression.
  using Handler = std::function<void(const TelnetEvent& event)>;
  explicit TelnetStream(Handler handler);
  ~TelnetStream();
  TelnetStream(const TelnetStream&) = delete;
  TelnetStream& operator=(const TelnetStream&) = delete;

  // From now on IAC SB COMPRESS2 IAC SE starts a compressed stream; before,
  // and on a side that never calls this, it is a subnegotiation like any.
  void AcceptCompression() { accept_compression_ = true; }

  // Parses `bytes` after whatever is still pending, up to one step of
  // inflated text; what is left stays pending.
  void Receive(std::string_view bytes);
  // Parses the next step of what is pending.
  void Continue();
  // Whether received bytes (or inflated text zlib holds) wait for Continue.
  bool pending() const { return !failed_ && (kept_at_ < kept_.size() || inflate_more_); }
  // Set after an Error event: nothing more is parsed.
  bool failed() const { return failed_; }
  bool inflating() const { return inflating_; }

  // Starts over as for a new connection: nothing of a command cut short,
  // and no compression. Not from inside Receive.
  void Reset();

 private:
  enum class State { Text, Iac, Option, SubOption, Sub, SubIac };

  std::size_t Consume(std::string_view wire);
  std::size_t Parse(std::string_view data, bool inflated);
  std::size_t InflateStep(std::string_view input);
  void EndSubnegotiation(bool inflated);
  void StartInflating();
  void StopInflating();
  void Emit(TelnetEvent::Kind kind, std::string_view bytes = {}, unsigned char command = 0,
            unsigned char option = 0);
  void Fail(const std::string& message);

  Handler handler_;
  State state_ = State::Text;
  unsigned char command_ = 0;
  unsigned char sub_option_ = 0;
  std::string payload_;
  bool payload_overflow_ = false;
  bool accept_compression_ = false;
  bool inflating_ = false;
  bool inflate_more_ = false;  // the last step filled its output: zlib may hold more
  bool failed_ = false;
  z_stream zlib_{};
  std::unique_ptr<char[]> inflated_;  // one step's output, made at the first start
  // Received bytes not parsed yet: those from `kept_at_` on.
  std::string kept_;
  std::size_t kept_at_ = 0;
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
