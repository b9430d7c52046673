#include "telnet/telnet_relay.h"

#include <string_view>

#include "filter/echo_state.h"
#include "telnet/client_text.h"

namespace vesk {
namespace {

// A piece's buffer larger than this is let go once it has gone out.
constexpr std::size_t kKeptPieceCapacity = std::size_t{64} * 1024;

}  // namespace

TelnetRelay::TelnetRelay(Host& host)
    : host_(host),
      server_([this](const TelnetEvent& event) { OnTelnetEvent(Side::Server, event); }),
      client_([this](const TelnetEvent& event) { OnTelnetEvent(Side::Client, event); }),
      typed_lines_([this](const std::string& line) { host_.TypedLine(line); },
                   [this] {
                     // Told at once: a line that never ends would otherwise
                     // never be.
                     ShowLineToClient("vesk proxy: the line you are typing is longer than " +
                                      std::to_string(kMaxTypedLine) +
                                      " characters; it is cut there.");
                   }) {}

void TelnetRelay::FromServer(std::string_view bytes) {
  if (failure_) return;
  piece_count_ = 0;
  server_.Receive(bytes);
  ReadServerPieces();
}

void TelnetRelay::ContinueFromServer() {
  if (failure_) return;
  piece_count_ = 0;
  server_.Continue();
  ReadServerPieces();
}

void TelnetRelay::ReadServerPieces() {
  // The filter is called only once the parser has returned, so that nothing
  // it does runs inside the parser.
  for (std::size_t index = 0; index < piece_count_; ++index) {
    ServerPiece& piece = pieces_[index];
    switch (piece.kind) {
      case PieceKind::Text:
        FeedText(piece.bytes);
        break;
      case PieceKind::PromptEnd:
        // The game's text before its prompt end is complete.
        ReleaseHeldText(ReleaseKind::kPromptEnd);
        QueueCommand(std::move(piece.bytes));
        break;
      case PieceKind::Echo:
      case PieceKind::Command:
        QueueCommand(std::move(piece.bytes));
        break;
      case PieceKind::Subnegotiation:
        // No text: it goes out now, after the text in front of it that the
        // filter has shown, and ahead of any it holds back.
        SendCommand(piece.bytes);
        // One large message leaves no megabyte behind.
        if (piece.bytes.capacity() > kKeptPieceCapacity) std::string().swap(piece.bytes);
        break;
    }
  }
  piece_count_ = 0;
}

void TelnetRelay::FromClient(std::string_view bytes) { client_.Receive(bytes); }

void TelnetRelay::ReleaseHeldText(ReleaseKind kind) {
  if (host_.HeldBackText().empty()) return;
  std::string text;
  host_.ReleaseGameText(kind, text);
  // Nothing new was fed: the commands that wait count what they counted.
  SendFiltered(text, 0);
}

namespace {

// The echo commands among `commands`, a run of whole telnet commands as the
// client gets them, in order: whether each is IAC WILL ECHO.
template <typename Each>
void ForEachEchoCommand(std::string_view commands, Each each) {
  std::size_t at = 0;
  while (at + 1 < commands.size()) {
    if (static_cast<unsigned char>(commands[at]) != kIac) {
      // Mode escapes that MXP's answers carry.
      ++at;
      continue;
    }
    const auto command = static_cast<unsigned char>(commands[at + 1]);
    if (command == kTelnetSb) {
      // Its payload's IACs are doubled; IAC SE ends it.
      at += 2;
      while (at + 1 < commands.size() &&
             !(static_cast<unsigned char>(commands[at]) == kIac &&
               static_cast<unsigned char>(commands[at + 1]) == kTelnetSe)) {
        at += static_cast<unsigned char>(commands[at]) == kIac ? 2 : 1;
      }
      at += 2;
    } else if (command >= kTelnetWill && command <= kTelnetDont) {
      if (at + 2 < commands.size() && static_cast<unsigned char>(commands[at + 2]) == kOptionEcho &&
          (command == kTelnetWill || command == kTelnetWont)) {
        each(command == kTelnetWill);
      }
      at += 3;
    } else {
      at += 2;
    }
  }
}

// `text` without the echo commands the relay fed into it; `scratch` holds
// the copy when there were any.
std::string_view WithoutEchoCommands(std::string_view text, std::string& scratch) {
  std::size_t at = text.find('\xFF');
  if (at == std::string_view::npos) return text;
  scratch.clear();
  std::size_t from = 0;
  for (; at != std::string_view::npos; at = text.find('\xFF', at + 1)) {
    const std::string_view rest = text.substr(at);
    if (rest.starts_with(kIacWillEcho) || rest.starts_with(kIacWontEcho)) {
      scratch.append(text.substr(from, at - from));
      from = at + kIacWillEcho.size();
      at = from - 1;
    }
  }
  if (from == 0) return text;
  scratch.append(text.substr(from));
  return scratch;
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
  // Only a waiting command counts what was fed; most texts find none. The
  // echo commands in it are no text of the client's.
  const std::size_t fed =
      commands_.empty() ? 0 : LengthWithLineEndsWritten(WithoutEchoCommands(text, output_scratch_));
  host_.FilterGameText(text);
  SendFiltered(text, fed);
}

void TelnetRelay::SendFiltered(std::string& text, std::size_t fed) {
  if (commands_.empty() && to_client_.empty() && !messages_.waiting() &&
      text.find('\xFF') == std::string::npos) {
    // Nothing to put in its place and nothing to escape: the filter's output
    // is the client's stream as it stands, and is moved there rather than
    // copied. The text takes the output buffer to fill next time.
    messages_.GameText(text);
    to_client_.swap(text);
    return;
  }
  commands_.Release(
      WithoutEchoCommands(text, output_scratch_), fed,
      WithoutEchoCommands(host_.HeldBackText(), held_scratch_),
      [this](std::string_view piece) { AppendClientText(piece); },
      [this](std::string_view command) { SendCommand(command); });
}

void TelnetRelay::QueueCommand(std::string bytes) {
  commands_.Add(std::move(bytes), WithoutEchoCommands(host_.HeldBackText(), held_scratch_),
                [this](std::string_view command) { SendCommand(command); });
}

void TelnetRelay::SendCommand(std::string_view command) {
  messages_.GameCommand(command, to_client_);
  ForEachEchoCommand(command, [this](bool will) {
    if (will) {
      hiding_ = Hiding::Yes;
    } else if (hiding_ == Hiding::Yes) {
      hiding_ = Hiding::Ending;
      echo_given_back_ = host_.Now();
    }
  });
}

bool TelnetRelay::TypingHidden() {
  if (hiding_ == Hiding::Ending && host_.Now() - echo_given_back_ >= kEchoGrace) {
    hiding_ = Hiding::No;
  }
  return hiding_ != Hiding::No;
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
  AppendEscapedText(to_client_, text);
}

void TelnetRelay::AddServerPiece(PieceKind kind, std::string bytes) {
  if (piece_count_ == pieces_.size()) pieces_.emplace_back();
  ServerPiece& piece = pieces_[piece_count_++];
  piece.kind = kind;
  piece.bytes = std::move(bytes);
}

void TelnetRelay::AddServerText(std::string_view text) {
  if (piece_count_ > 0 && pieces_[piece_count_ - 1].kind == PieceKind::Text) {
    pieces_[piece_count_ - 1].bytes.append(text);
    return;
  }
  if (piece_count_ == pieces_.size()) pieces_.emplace_back();
  ServerPiece& piece = pieces_[piece_count_++];
  piece.kind = PieceKind::Text;
  piece.bytes.assign(text);
}

void TelnetRelay::OnTelnetEvent(Side from, const TelnetEvent& event) {
  const bool server = from == Side::Server;
  switch (event.kind) {
    case TelnetEvent::Kind::Text:
      if (server) {
        AddServerText(event.bytes);
      } else {
        typed_lines_.Feed(event.bytes);
      }
      break;
    case TelnetEvent::Kind::Command:
      PassOn(from,
             event.command == kTelnetGa || event.command == kTelnetEor ? PieceKind::PromptEnd
                                                                       : PieceKind::Command,
             CommandBytes(event.command));
      break;
    case TelnetEvent::Kind::Negotiation:
      if (AnswerNegotiation(from, event.command, event.option)) break;
      if (server) {
        options_.FromServer(event.command, event.option);
      } else if (options_.TakeAcknowledgement(event.command, event.option)) {
        break;  // it answers the proxy, for the game that has gone
      } else {
        options_.FromClient(event.command, event.option);
      }
      PassOn(from, PieceKind::Command, NegotiationBytes(event.command, event.option));
      break;
    case TelnetEvent::Kind::Subnegotiation:
      if (event.option != kOptionCompress2) {
        PassOn(from, PieceKind::Subnegotiation, SubnegotiationBytes(event.option, event.bytes));
      } else if (server) {
        // Not agreed, or inside the compressed stream itself.
        host_.Warn("the game sent a start of compression where none can start; it was dropped");
      } else {
        // The client was never offered compression; its later bytes are
        // read as they come.
        host_.Warn(
            "the client sent a start of compression, which it was never offered; "
            "it was dropped");
      }
      break;
    case TelnetEvent::Kind::Warning:
      host_.Warn((server ? "from the game, " : "from the client, ") + std::string(event.bytes));
      break;
    case TelnetEvent::Kind::Error:
      // The client's side never inflates.
      if (server) failure_ = "the game's " + std::string(event.bytes);
      break;
    case TelnetEvent::Kind::CompressionStarted:
    case TelnetEvent::Kind::CompressionEnded:
      break;
  }
}

bool TelnetRelay::AnswerNegotiation(Side from, unsigned char command, unsigned char option) {
  const bool server = from == Side::Server;
  if (option == kOptionCompress2) {
    // The proxy inflates the game's stream itself; the client never sees
    // it, nor is offered it.
    if (server && command == kTelnetWill && !compression_accepted_) {
      compression_accepted_ = true;
      server_.AcceptCompression();
      to_server_ += NegotiationBytes(kTelnetDo, kOptionCompress2);
    }
    return true;
  }
  if (option == kOptionMxp) {
    MxpNegotiation::Reply reply = server ? mxp_.FromServer(command) : mxp_.FromClient(command);
    to_server_ += reply.to_server;
    if (!reply.to_client.empty()) {
      // The game's side answers the client in its place in the game's stream.
      if (server) {
        AddServerPiece(PieceKind::Command, std::move(reply.to_client));
      } else {
        to_client_ += reply.to_client;
      }
    }
    return !reply.pass_on;
  }
  if (option != kOptionEcho) return false;
  if (!server) {
    // The client has its echo back.
    if (command == kTelnetDont && hiding_ == Hiding::Ending) hiding_ = Hiding::No;
    return false;
  }
  if (command != kTelnetWill && command != kTelnetWont) return false;
  game_echoes_ = command == kTelnetWill;
  // What is typed from now on may be a passphrase.
  if (game_echoes_) hiding_ = Hiding::Yes;
  std::string bytes = NegotiationBytes(command, option);
  // The filter follows the echo through the command at the end of the text
  // in front of it, as it stands in the game's text, and the text after it
  // comes as a chunk of its own; the client gets the command in its place,
  // once, from the queue.
  AddServerText(bytes);
  AddServerPiece(PieceKind::Echo, std::move(bytes));
  return true;
}

void TelnetRelay::PassOn(Side from, PieceKind kind, std::string bytes) {
  if (from == Side::Server) {
    AddServerPiece(kind, std::move(bytes));
  } else {
    // Prompt ends mean nothing in what the client sends.
    to_server_ += bytes;
  }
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
    SendCommand(NegotiationBytes(kTelnetWont, kOptionEcho));
    game_echoes_ = false;
  }
  // The next game negotiates with a client that has every option off.
  const std::string options_off = options_.ServerEnded();
  if (!options_off.empty()) SendCommand(options_off);
  to_client_ += mxp_.ServerEnded();
  server_.Reset();
  piece_count_ = 0;
  compression_accepted_ = false;
  failure_.reset();
}

void TelnetRelay::SendCommandsEarly() {
  commands_.SendEarly([this](std::string_view command) { SendCommand(command); });
}

void TelnetRelay::FlushCommands() {
  commands_.Flush([this](std::string_view command) { SendCommand(command); });
  messages_.GameEnded(to_client_);
}

}  // namespace vesk
