/*
 * Splits one peer's telnet bytes, however they are cut, into events for a handler: text, commands,
 * negotiations, subnegotiations and faults. Receive hands bytes to Consume, which sends them
 * straight to Parse or, once compression has begun, through InflateStep, whose output goes to
 * Parse as well. The parser's state lives in members, so a sequence may end in one read and go on
 * in the next. A call inflates one step at most; input left over waits in kept_ for Continue.
 * After a failure nothing is read until Reset.
 */
#include "telnet/telnet_stream.h"

#include <cstring>
#include <new>

namespace vesk {
namespace {

constexpr char kIacCharacter = '\xFF';
// A payload buffer larger than this is let go once its subnegotiation is
// done, so that one large message leaves no megabyte behind per session.
constexpr std::size_t kKeptPayloadCapacity = std::size_t{64} * 1024;

// One range test is enough, as WILL, WONT, DO and DONT are consecutive codes, 251 to 254.
bool IsNegotiation(unsigned char command) {
  return command >= kTelnetWill && command <= kTelnetDont;
}

}  // namespace

TelnetStream::TelnetStream(Handler handler) : handler_(std::move(handler)) {}

// inflating_ is true only between a successful inflateInit and its inflateEnd, so zlib's state is
// freed exactly once, here, in Reset or in StopInflating.
TelnetStream::~TelnetStream() {
  if (inflating_) inflateEnd(&zlib_);
}

void TelnetStream::Emit(TelnetEvent::Kind kind, std::string_view bytes, unsigned char command,
                        unsigned char option) {
  TelnetEvent event;
  event.kind = kind;
  // A view into the caller's input, the inflate buffer, payload_ or a temporary string: a handler
  // that needs the bytes after it returns must copy them.
  event.bytes = bytes;
  event.command = command;
  event.option = option;
  handler_(event);
}

void TelnetStream::Fail(const std::string& message) {
  failed_ = true;
  inflate_more_ = false;
  Emit(TelnetEvent::Kind::Error, message);
}

void TelnetStream::Reset() {
  if (inflating_) inflateEnd(&zlib_);
  inflating_ = false;
  inflate_more_ = false;
  failed_ = false;
  // Compression must be accepted again for the next connection; until then a start of it is
  // reported as an ordinary subnegotiation.
  accept_compression_ = false;
  state_ = State::Text;
  command_ = 0;
  sub_option_ = 0;
  std::string().swap(payload_);
  payload_overflow_ = false;
  std::string().swap(kept_);
  kept_at_ = 0;
}

void TelnetStream::Receive(std::string_view bytes) {
  if (failed_) return;
  if (pending()) {
    // Behind what waits, in order.
    kept_.erase(0, kept_at_);
    kept_at_ = 0;
    kept_.append(bytes);
    Continue();
    return;
  }
  const std::size_t used = Consume(bytes);
  // Bytes are left over only when the one inflate step of this call did not take them all.
  if (used < bytes.size() && !failed_) {
    kept_.assign(bytes.substr(used));
    kept_at_ = 0;
  }
}

void TelnetStream::Continue() {
  if (!pending()) return;
  kept_at_ += Consume(std::string_view(kept_).substr(kept_at_));
  if (kept_at_ >= kept_.size()) {
    // Let go, as most sessions never compress.
    std::string().swap(kept_);
    kept_at_ = 0;
  }
}

// Returns how much of `wire` was used. Plain and compressed stretches may alternate in it: when a
// compressed stream ends in the step, the loop goes on parsing the rest as plain text, but a
// second step is left to the next call.
std::size_t TelnetStream::Consume(std::string_view wire) {
  std::size_t at = 0;
  bool stepped = false;
  while (!failed_) {
    if (!inflating_) {
      if (at == wire.size()) break;
      at += Parse(wire.substr(at), false);
      continue;
    }
    // Even with no input left a step is due while inflate_more_ is set, as zlib may still hold
    // output.
    if (stepped || (at == wire.size() && !inflate_more_)) break;
    stepped = true;
    at += InflateStep(wire.substr(at));
  }
  // A broken stream counts as used up, so that nothing of it is kept.
  return failed_ ? wire.size() : at;
}

void TelnetStream::StartInflating() {
  // Zeroed fields make zlib use its own allocator and start with no input.
  zlib_ = z_stream{};
  if (inflateInit(&zlib_) != Z_OK) {
    Fail("compressed stream cannot be inflated (out of memory)");
    return;
  }
  if (!inflated_) inflated_ = std::make_unique_for_overwrite<char[]>(kInflateStep);
  inflating_ = true;
  Emit(TelnetEvent::Kind::CompressionStarted);
}

void TelnetStream::StopInflating() {
  inflateEnd(&zlib_);
  inflating_ = false;
  inflate_more_ = false;
}

std::size_t TelnetStream::InflateStep(std::string_view input) {
  zlib_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  zlib_.avail_in = static_cast<uInt>(input.size());
  zlib_.next_out = reinterpret_cast<Bytef*>(inflated_.get());
  zlib_.avail_out = static_cast<uInt>(kInflateStep);
  const int result = inflate(&zlib_, Z_SYNC_FLUSH);
  const std::size_t used = input.size() - zlib_.avail_in;
  const std::size_t produced = kInflateStep - zlib_.avail_out;
  // A full buffer may mean more output. If it was an exact fit, the next step yields nothing and
  // Z_BUF_ERROR, which is therefore no fault below.
  inflate_more_ = zlib_.avail_out == 0;
  std::string message;
  if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
    message = std::string("compressed stream is broken (") +
              (zlib_.msg != nullptr ? zlib_.msg : "zlib error " + std::to_string(result)) + ")";
  }
  // What inflated before the fault is still the peer's.
  Parse(std::string_view(inflated_.get(), produced), true);
  if (failed_) return used;
  if (!message.empty()) {
    StopInflating();
    Fail(message);
  } else if (result == Z_STREAM_END) {
    // The peer ended its compressed stream: what follows is plain again.
    StopInflating();
    Emit(TelnetEvent::Kind::CompressionEnded);
  }
  return used;
}

// Returns the bytes read: all of `data`, unless a plain subnegotiation starts compression. Then it
// stops behind the IAC SE, and Consume inflates from there.
std::size_t TelnetStream::Parse(std::string_view data, bool inflated) {
  const char* at = data.data();
  const char* const end = at + data.size();
  while (at < end && !failed_) {
    switch (state_) {
      case State::Text: {
        const void* const iac = std::memchr(at, kIac, static_cast<std::size_t>(end - at));
        const char* const stop = iac == nullptr ? end : static_cast<const char*>(iac);
        if (stop > at) Emit(TelnetEvent::Kind::Text, std::string_view(at, stop - at));
        at = stop;
        if (at < end) {
          state_ = State::Iac;
          ++at;
        }
        break;
      }
      case State::Iac: {
        const auto command = static_cast<unsigned char>(*at);
        state_ = State::Text;
        if (command == kIac) {
          Emit(TelnetEvent::Kind::Text, std::string_view(at, 1));
          ++at;
        } else if (command < kTelnetLowestCommand) {
          // No command: the peer sent a 255 without doubling it. It is text,
          // and so is the character after it, read as text next.
          static constexpr char kLone = kIacCharacter;
          Emit(TelnetEvent::Kind::Text, std::string_view(&kLone, 1));
        } else if (IsNegotiation(command)) {
          command_ = command;
          state_ = State::Option;
          ++at;
        } else if (command == kTelnetSb) {
          state_ = State::SubOption;
          ++at;
        } else {
          Emit(TelnetEvent::Kind::Command, {}, command);
          ++at;
        }
        break;
      }
      case State::Option:
        state_ = State::Text;
        Emit(TelnetEvent::Kind::Negotiation, {}, command_, static_cast<unsigned char>(*at++));
        break;
      case State::SubOption:
        sub_option_ = static_cast<unsigned char>(*at++);
        // Cleared at the start, since the end of a subnegotiation may leave the old payload in the
        // buffer.
        payload_.clear();
        payload_overflow_ = false;
        state_ = State::Sub;
        break;
      case State::Sub: {
        const void* const iac = std::memchr(at, kIac, static_cast<std::size_t>(end - at));
        const char* const stop = iac == nullptr ? end : static_cast<const char*>(iac);
        const auto length = static_cast<std::size_t>(stop - at);
        if (payload_.size() + length <= kMaxSubnegotiation) {
          payload_.append(at, length);
        } else {
          // Reading goes on to the end of the subnegotiation, so the stream stays in step, but the
          // flag has the whole payload dropped.
          payload_overflow_ = true;
        }
        at = stop;
        if (at < end) {
          state_ = State::SubIac;
          ++at;
        }
        break;
      }
      case State::SubIac: {
        const auto command = static_cast<unsigned char>(*at);
        if (command == kTelnetSe) {
          ++at;
          state_ = State::Text;
          EndSubnegotiation(inflated);
          // The compressed stream starts right after its IAC SE.
          if (inflating_ && !inflated) return static_cast<std::size_t>(at - data.data());
        } else if (command == kIac || command < kTelnetLowestCommand) {
          // A doubled IAC, or an unescaped one: payload either way.
          if (payload_.size() + 2 > kMaxSubnegotiation) {
            payload_overflow_ = true;
          } else {
            payload_.push_back(kIacCharacter);
            // 255 255 gives one 255; 255 65 gives 255 and 65.
            if (command != kIac) payload_.push_back(*at);
          }
          ++at;
          state_ = State::Sub;
        } else {
          // A command inside the subnegotiation: the peer never ended it.
          // It is dropped, and the command read as one.
          Emit(TelnetEvent::Kind::Warning, "a subnegotiation of option " +
                                               std::to_string(sub_option_) +
                                               " was broken off by a command; it was dropped");
          // `at` stays on the command byte: after a broken-off payload, IAC WILL ECHO is still
          // reported as a negotiation.
          state_ = State::Iac;
        }
        break;
      }
    }
  }
  return data.size();
}

void TelnetStream::EndSubnegotiation(bool inflated) {
  if (payload_overflow_) {
    Emit(TelnetEvent::Kind::Warning,
         "a subnegotiation of option " + std::to_string(sub_option_) + " was longer than " +
             std::to_string(kMaxSubnegotiation >> 20) + " MiB; it was dropped");
  } else if (sub_option_ == kOptionCompress2 && accept_compression_ && !inflated) {
    StartInflating();
  } else {
    Emit(TelnetEvent::Kind::Subnegotiation, payload_, 0, sub_option_);
  }
  // Only after the event, whose bytes are a view of this buffer.
  if (payload_.capacity() > kKeptPayloadCapacity) std::string().swap(payload_);
  payload_overflow_ = false;
}

// Each 255 is copied with the text before it and then added once more: 97 255 98 becomes 97 255
// 255 98.
void AppendEscapedText(std::string& out, std::string_view text) {
  std::size_t from = 0;
  for (std::size_t at = text.find(kIacCharacter); at != std::string_view::npos;
       at = text.find(kIacCharacter, at + 1)) {
    out.append(text.substr(from, at + 1 - from));
    out.push_back(kIacCharacter);
    from = at + 1;
  }
  out.append(text.substr(from));
}

std::string CommandBytes(unsigned char command) {
  // The braces make a string of these two characters, not a count and a fill character.
  return {static_cast<char>(kIac), static_cast<char>(command)};
}

std::string NegotiationBytes(unsigned char command, unsigned char option) {
  return {static_cast<char>(kIac), static_cast<char>(command), static_cast<char>(option)};
}

// The payload's 255s are doubled, so none can be read as the closing IAC SE; the option goes as a
// single byte, as Parse reads it.
std::string SubnegotiationBytes(unsigned char option, std::string_view payload) {
  std::string bytes{static_cast<char>(kIac), static_cast<char>(kTelnetSb),
                    static_cast<char>(option)};
  AppendEscapedText(bytes, payload);
  bytes.push_back(static_cast<char>(kIac));
  bytes.push_back(static_cast<char>(kTelnetSe));
  return bytes;
}

}  // namespace vesk
