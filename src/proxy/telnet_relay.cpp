#include "proxy/telnet_relay.h"

#include <string_view>

#include "filter/echo_state.h"
#include "proxy/client_text.h"

namespace vesk {

TelnetRelay::TelnetRelay(Host& host)
    : host_(host),
      server_([this](const telnet_event_t& event) { OnServerEvent(event); },
              [this](std::string_view bytes) { to_server_.append(bytes); }),
      client_([this](const telnet_event_t& event) { OnClientEvent(event); },
              [this](std::string_view bytes) { to_client_.append(bytes); }) {}

void TelnetRelay::FromServer(std::string_view bytes) {
  if (failure_) return;
  // The filter is called only once libtelnet has returned, so that nothing it
  // does runs inside the parser.
  piece_count_ = 0;
  server_.Receive(bytes);
  for (std::size_t index = 0; index < piece_count_; ++index) {
    ServerPiece& piece = pieces_[index];
    if (piece.is_text) {
      FeedText(piece.bytes);
    } else {
      commands_.Add(std::move(piece.bytes), host_.HeldBackText(),
                    [this](std::string_view command) { SendCommandToClient(command); });
    }
  }
  piece_count_ = 0;
}

void TelnetRelay::FromClient(std::string_view bytes) { client_.Receive(bytes); }

namespace {

// The echo commands in `text`, in order.
template <typename Each>
void ForEachEchoCommand(std::string_view text, Each each) {
  for (std::size_t at = text.find('\xFF'); at != std::string_view::npos;
       at = text.find('\xFF', at + 1)) {
    const std::string_view rest = text.substr(at);
    if (rest.starts_with(kIacWillEcho) || rest.starts_with(kIacWontEcho)) {
      each(rest.substr(0, kIacWillEcho.size()));
    }
  }
}

// The length of `text` once the filter has written each of its line ends as
// CR LF, never more: a lone LF or CR grows by one. One at either end of the
// text is not counted, as its partner may stand in the next or last text.
// Written without branches, so that the compiler can look at many characters
// at once.
std::size_t LengthWithLineEndsWritten(std::string_view text) {
  const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t lone = 0;
  for (std::size_t at = 1; at + 1 < text.size(); ++at) {
    const unsigned char before = bytes[at - 1];
    const unsigned char c = bytes[at];
    const unsigned char after = bytes[at + 1];
    const bool is_end = (c == '\n') | (c == '\r');
    const bool paired = (before == '\n') | (before == '\r') | (after == '\n') | (after == '\r') |
                        ((c == '\r') & (after == '\0'));
    lone += static_cast<std::size_t>(is_end & !paired);
  }
  return text.size() + lone;
}

}  // namespace

void TelnetRelay::FeedText(std::string& text) {
  // Only a waiting command counts what was fed; most texts find none.
  const std::size_t fed = commands_.empty() ? 0 : LengthWithLineEndsWritten(text);
  ForEachEchoCommand(text, [this](std::string_view echo) { echoes_.emplace_back(echo); });
  host_.FilterGameText(text);
  const std::string_view held_back = host_.HeldBackText();
  if (commands_.empty() && echoes_.empty() && to_client_.empty() && !messages_.waiting() &&
      text.find('\xFF') == std::string::npos) {
    // Nothing to put in its place and nothing to escape: the filter's output
    // is the client's stream as it stands, and is moved there rather than
    // copied. The text takes the output buffer to fill next time.
    messages_.GameText(text);
    to_client_.swap(text);
    return;
  }
  commands_.Release(
      text, fed, held_back, [this](std::string_view piece) { AppendClientText(piece); },
      [this](std::string_view command) { SendCommandToClient(command); });
  if (echoes_.empty()) return;
  // An echo command that is neither in the output nor held back was dropped
  // with the text around it; the client must still see it.
  std::size_t held = 0;
  ForEachEchoCommand(held_back, [&held](std::string_view /*echo*/) { ++held; });
  while (echoes_.size() > held) {
    to_client_.append(echoes_.front());
    echoes_.pop_front();
  }
}

void TelnetRelay::AppendClientText(std::string_view text) {
  // Host text that waits for the open line goes right after its line end.
  if (messages_.waiting()) {
    const std::size_t end = messages_.OpenLineEnd(text);
    if (end != std::string_view::npos) {
      AppendGameText(text.substr(0, end));
      messages_.Release(to_client_);
      text.remove_prefix(end);
    }
  }
  AppendGameText(text);
}

void TelnetRelay::AppendGameText(std::string_view text) {
  messages_.GameText(text);
  // The echo commands inside the filter's text go to the client as they
  // stand; every other 255 is text, and is doubled. What lies between them
  // holds no 255, so it is appended as it is.
  std::size_t from = 0;
  for (std::size_t at = text.find('\xFF'); at != std::string_view::npos;
       at = text.find('\xFF', from)) {
    to_client_.append(text.substr(from, at - from));
    const std::string_view rest = text.substr(at);
    if (rest.starts_with(kIacWillEcho) || rest.starts_with(kIacWontEcho)) {
      to_client_.append(rest.substr(0, kIacWillEcho.size()));
      if (!echoes_.empty()) echoes_.pop_front();
      from = at + kIacWillEcho.size();
    } else {
      to_client_.append("\xFF\xFF");
      from = at + 1;
    }
  }
  to_client_.append(text.substr(from));
}

TelnetRelay::ServerPiece& TelnetRelay::NextPiece(bool is_text) {
  if (piece_count_ == pieces_.size()) pieces_.emplace_back();
  ServerPiece& piece = pieces_[piece_count_++];
  piece.is_text = is_text;
  piece.bytes.clear();
  return piece;
}

void TelnetRelay::AddServerText(std::string_view text) {
  const bool joins = piece_count_ > 0 && pieces_[piece_count_ - 1].is_text;
  ServerPiece& piece = joins ? pieces_[piece_count_ - 1] : NextPiece(true);
  piece.bytes.append(text);
}

void TelnetRelay::AddServerCommand(std::string bytes) { NextPiece(false).bytes = std::move(bytes); }

bool TelnetRelay::OversizedSubnegotiation::Swallows(const telnet_event_t& event) {
  // Debian's libtelnet (0.21) leaves a warning's error code unset, so the
  // overflow is known by its message.
  if (event.type == TELNET_EV_WARNING && event.error.msg != nullptr &&
      std::string_view(event.error.msg).starts_with("subnegotiation buffer size limit")) {
    active = true;
    return true;
  }
  if (!active) return false;
  if (event.type == TELNET_EV_IAC && event.iac.cmd == TELNET_SE) {
    active = false;
    return true;
  }
  return event.type == TELNET_EV_DATA;
}

void TelnetRelay::OnServerEvent(const telnet_event_t& event) {
  if (server_oversized_.Swallows(event)) {
    if (event.type == TELNET_EV_WARNING) {
      host_.Warn(
          "the game sent a subnegotiation longer than libtelnet keeps (16 KiB); it was "
          "dropped");
    }
    return;
  }
  switch (event.type) {
    case TELNET_EV_DATA:
      AddServerText(std::string_view(event.data.buffer, event.data.size));
      break;
    case TELNET_EV_IAC:
      AddServerCommand(CommandBytes(event.iac.cmd));
      break;
    case TELNET_EV_WILL:
    case TELNET_EV_WONT:
    case TELNET_EV_DO:
    case TELNET_EV_DONT: {
      const auto command = static_cast<unsigned char>(event.type == TELNET_EV_WILL   ? TELNET_WILL
                                                      : event.type == TELNET_EV_WONT ? TELNET_WONT
                                                      : event.type == TELNET_EV_DO   ? TELNET_DO
                                                                                     : TELNET_DONT);
      const unsigned char option = event.neg.telopt;
      if (option == kOptionCompress2) {
        // The proxy inflates the stream itself; the client never sees it.
        if (command == TELNET_WILL && !compression_accepted_) {
          compression_accepted_ = true;
          server_.Negotiate(TELNET_DO, kOptionCompress2);
        }
        break;
      }
      if (option == kOptionMxp) {
        MxpNegotiation::Reply reply = mxp_.FromServer(command);
        to_server_ += reply.to_server;
        if (!reply.to_client.empty()) AddServerCommand(std::move(reply.to_client));
        if (!reply.pass_on) break;
      }
      std::string bytes = NegotiationBytes(command, option);
      if (option == kOptionEcho && (command == TELNET_WILL || command == TELNET_WONT)) {
        game_echoes_ = command == TELNET_WILL;
        // Inside the text, where the filter looks for it.
        AddServerText(bytes);
      } else {
        AddServerCommand(std::move(bytes));
      }
      break;
    }
    case TELNET_EV_SUBNEGOTIATION:
      if (event.sub.telopt != kOptionCompress2) {
        AddServerCommand(SubnegotiationBytes(event.sub.telopt,
                                             std::string_view(event.sub.buffer, event.sub.size)));
      }
      break;
    case TELNET_EV_COMPRESS:
      compressing_ = event.compress.state != 0;
      break;
    case TELNET_EV_ERROR:
      failure_ = std::string(compressing_ ? "the game's compressed stream is broken ("
                                          : "the game's telnet stream is broken (") +
                 event.error.msg + ")";
      break;
    default:
      // libtelnet's readings of subnegotiations that were passed on whole
      // above, and its warnings, which it has recovered from.
      break;
  }
}

void TelnetRelay::OnClientEvent(const telnet_event_t& event) {
  if (client_oversized_.Swallows(event)) {
    if (event.type == TELNET_EV_WARNING) {
      host_.Warn(
          "the client sent a subnegotiation longer than libtelnet keeps (16 KiB); it was "
          "dropped");
    }
    return;
  }
  switch (event.type) {
    case TELNET_EV_DATA:
      AddTypedText(std::string_view(event.data.buffer, event.data.size));
      break;
    case TELNET_EV_IAC:
      to_server_.append(CommandBytes(event.iac.cmd));
      break;
    case TELNET_EV_WILL:
    case TELNET_EV_WONT:
    case TELNET_EV_DO:
    case TELNET_EV_DONT: {
      const unsigned char option = event.neg.telopt;
      if (option == kOptionCompress2) break;  // between the proxy and the server only
      const auto command = static_cast<unsigned char>(event.type == TELNET_EV_WILL   ? TELNET_WILL
                                                      : event.type == TELNET_EV_WONT ? TELNET_WONT
                                                      : event.type == TELNET_EV_DO   ? TELNET_DO
                                                                                     : TELNET_DONT);
      if (option == kOptionMxp) {
        const MxpNegotiation::Reply reply = mxp_.FromClient(command);
        to_client_ += reply.to_client;
        to_server_ += reply.to_server;
        if (!reply.pass_on) break;
      }
      to_server_.append(NegotiationBytes(command, option));
      break;
    }
    case TELNET_EV_SUBNEGOTIATION:
      if (event.sub.telopt != kOptionCompress2) {
        to_server_.append(SubnegotiationBytes(event.sub.telopt,
                                              std::string_view(event.sub.buffer, event.sub.size)));
      }
      break;
    default:
      break;
  }
}

void TelnetRelay::AddTypedText(std::string_view text) {
  for (const char c : text) {
    if (after_cr_) {
      after_cr_ = false;
      // CR LF and CR NUL end a line as one; the CR has ended it already.
      if (c == '\n' || c == '\0') continue;
    }
    if (c == '\r') {
      after_cr_ = true;
      EndTypedLine();
    } else if (c == '\n') {
      EndTypedLine();
    } else if (line_.size() < kMaxTypedLine) {
      line_.push_back(c);
    } else if (!line_cut_) {
      // Told at once: a line that never ends would otherwise never be.
      line_cut_ = true;
      ShowLineToClient("vesk proxy: the line you are typing is longer than " +
                       std::to_string(kMaxTypedLine) + " characters; it is cut there.");
    }
  }
}

void TelnetRelay::EndTypedLine() {
  line_cut_ = false;
  const std::string line = std::move(line_);
  line_.clear();
  host_.TypedLine(line);
}

void TelnetRelay::SendLineToServer(std::string_view line) {
  AppendEscapedText(to_server_, line);
  to_server_.append("\r\n");
}

void TelnetRelay::ShowToClient(std::string_view text) {
  std::string escaped;
  AppendEscapedText(escaped, text);
  messages_.Message(escaped, to_client_);
}

void TelnetRelay::ShowLineToClient(std::string_view line) {
  std::string text(line);
  text.append("\r\n");
  ShowToClient(text);
}

void TelnetRelay::ServerEnded() {
  FlushCommands();
  if (game_echoes_) {
    // The client would go on hiding what is typed.
    to_client_.append(NegotiationBytes(TELNET_WONT, kOptionEcho));
    game_echoes_ = false;
  }
  to_client_ += mxp_.ServerEnded();
  server_.Reset();
  piece_count_ = 0;
  server_oversized_ = {};
  compression_accepted_ = false;
  compressing_ = false;
  failure_.reset();
}

void TelnetRelay::FlushCommands() {
  commands_.Flush([this](std::string_view command) { SendCommandToClient(command); });
  for (const std::string& echo : echoes_) to_client_.append(echo);
  echoes_.clear();
  messages_.GameEnded(to_client_);
}

}  // namespace vesk
