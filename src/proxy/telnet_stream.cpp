/*
 * Feeds received bytes to a libtelnet tracker, passes its events on, and builds telnet bytes for
 * sending. Receive hands leading plain text straight to the handler and gives the rest to
 * telnet_recv, which calls back through OnEvent into Deliver before it returns. Deliver keeps the
 * flags that decide whether the next Receive may take that short way.
 */
#include "proxy/telnet_stream.h"

#include <cstring>
#include <stdexcept>

namespace vesk {

TelnetStream::TelnetStream(Handler handler, Sender send)
    : handler_(std::move(handler)), send_(std::move(send)) {
  // Static because libtelnet keeps the pointer to this table; the -1 entry ends it.
  static const telnet_telopt_t kNoOptions[] = {{-1, 0, 0}};
  telnet_ = telnet_init(kNoOptions, &TelnetStream::OnEvent, TELNET_FLAG_PROXY, this);
  if (telnet_ == nullptr) throw std::bad_alloc();
}

TelnetStream::~TelnetStream() { telnet_free(telnet_); }

void TelnetStream::Reset() {
  static const telnet_telopt_t kNoOptions[] = {{-1, 0, 0}};
  // The new tracker is made before the old one is freed, so a failed allocation throws with the
  // stream unchanged.
  telnet_t* fresh = telnet_init(kNoOptions, &TelnetStream::OnEvent, TELNET_FLAG_PROXY, this);
  if (fresh == nullptr) throw std::bad_alloc();
  telnet_free(telnet_);
  telnet_ = fresh;
  between_commands_ = true;
  inflating_ = false;
  parsed_end_ = nullptr;
}

void TelnetStream::Receive(std::string_view bytes) {
  if (bytes.empty()) return;
  if (between_commands_ && !inflating_) {
    const void* const iac = std::memchr(bytes.data(), kIac, bytes.size());
    const std::size_t text =
        iac == nullptr ? bytes.size()
                       : static_cast<std::size_t>(static_cast<const char*>(iac) - bytes.data());
    // For "ab" IAC WILL 1, text is 2: the handler gets "ab", and the three command bytes go to
    // libtelnet. The event points into the caller's bytes, so it holds only during the call.
    if (text > 0) {
      telnet_event_t event{};
      event.type = TELNET_EV_DATA;
      event.data.buffer = bytes.data();
      event.data.size = text;
      handler_(event);
      bytes.remove_prefix(text);
      if (bytes.empty()) return;
    }
  }
  // Stays false unless Deliver sees text reach parsed_end_, so input that ends inside or just
  // after a command sends the next piece through libtelnet.
  between_commands_ = false;
  parsed_end_ = bytes.data() + bytes.size();
  telnet_recv(telnet_, bytes.data(), bytes.size());
  parsed_end_ = nullptr;
}

void TelnetStream::Negotiate(unsigned char command, unsigned char option) {
  telnet_negotiate(telnet_, command, option);
}

void TelnetStream::OnEvent(telnet_t* /*telnet*/, telnet_event_t* event, void* user_data) {
  static_cast<TelnetStream*>(user_data)->Deliver(*event);
}

void TelnetStream::Deliver(const telnet_event_t& event) {
  // What the tracker sends says nothing about the parse, so it leaves between_commands_ alone,
  // even when a handler negotiates in the middle of Receive.
  if (event.type == TELNET_EV_SEND) {
    send_(std::string_view(event.data.buffer, event.data.size));
    return;
  }
  // libtelnet gives the text in front of the end of its input last, and only
  // while it stands between commands; text it inflated or an escaped IAC lies
  // elsewhere.
  between_commands_ = parsed_end_ != nullptr && event.type == TELNET_EV_DATA &&
                      event.data.buffer + event.data.size == parsed_end_;
  if (event.type == TELNET_EV_COMPRESS) inflating_ = event.compress.state != 0;
  handler_(event);
}

void AppendEscapedText(std::string& out, std::string_view text) {
  std::size_t from = 0;
  for (std::size_t at = text.find('\xFF'); at != std::string_view::npos;
       at = text.find('\xFF', at + 1)) {
    // Takes the IAC along and then adds its double: "a" FF "b" becomes "a" FF FF "b".
    out.append(text.substr(from, at + 1 - from));
    out.push_back('\xFF');
    from = at + 1;
  }
  out.append(text.substr(from));
}

std::string CommandBytes(unsigned char command) {
  return {static_cast<char>(kIac), static_cast<char>(command)};
}

std::string NegotiationBytes(unsigned char command, unsigned char option) {
  // The braces make a string of exactly three bytes, so option 0 stays in it as a NUL.
  return {static_cast<char>(kIac), static_cast<char>(command), static_cast<char>(option)};
}

std::string SubnegotiationBytes(unsigned char option, std::string_view payload) {
  std::string bytes{static_cast<char>(kIac), static_cast<char>(TELNET_SB),
                    static_cast<char>(option)};
  AppendEscapedText(bytes, payload);
  bytes.push_back(static_cast<char>(kIac));
  bytes.push_back(static_cast<char>(TELNET_SE));
  return bytes;
}

}  // namespace vesk
