// The telnet layer of one proxied session, without sockets: what the game
// server sends is parsed, its text goes through the filter and the commands
// around it are kept in place (see command_queue.h); what the client sends is
// cut into typed lines, and its telnet commands go to the server untouched.
// The bytes for each peer collect in an output buffer that the caller sends
// and clears. Single-threaded.
//
// What goes where, of the server's stream:
// - text (IAC IAC as the one character 255): to the filter, and what it
//   gives back to the client, with every 255 doubled again;
// - IAC WILL ECHO and IAC WONT ECHO: to the filter at the end of the text
//   in front of them, since the filter follows the echo through them, and to the
//   client as a command, in its place after what became of the text before
//   it (see command_queue.h); they are taken out of the filter's output and
//   held-back text, so each arrives exactly once, as a command. (A text that
//   holds the characters 255 251 1 itself, sent as IAC IAC 251 1, loses
//   them; no game sends that.)
// - GA and EOR: commands that end a prompt, kept right after it;
// - subnegotiations (GMCP and the like): to the client at once, byte for
//   byte, ahead of any text the filter holds back, since they are no text;
// - compression (option 86): accepted and inflated here, never passed on;
//   the inflated text is read in steps (see telnet_stream.h), and the next
//   step waits for ContinueFromServer;
// - MXP (option 91), once the proxy has offered it to the client: answered
//   by the proxy for either peer (see mxp_offer.h);
// - every other command and negotiation: to the client, byte for byte, in
//   its place between the text.
//
// Of the client's stream: text is cut into typed lines (a 255 that starts
// no command is text; see line_cutter.h, a line past the bound is cut and
// the client told), commands go to the server as they came, and a start of
// compression, which the client was never offered, is dropped.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/release_kind.h"
#include "telnet/command_queue.h"
#include "telnet/line_cutter.h"
#include "telnet/message_gate.h"
#include "telnet/mxp_offer.h"
#include "telnet/negotiated_options.h"
#include "telnet/telnet_stream.h"

namespace vesk {

class TelnetRelay {
 public:
  // What the relay needs of the session's host.
  class Host {
   public:
    virtual ~Host() = default;
    // Runs the game's `text` through the filter; leaves what to show in it.
    virtual void FilterGameText(std::string& text) = 0;
    // What the filter holds back for the next text; empty when nothing.
    virtual std::string_view HeldBackText() = 0;
    // Lets the filter go of what it holds back, as far as `kind` allows;
    // leaves what to show in `text`.
    virtual void ReleaseGameText(ReleaseKind /*kind*/, std::string& /*text*/) {}
    // A line the client typed, without its line end.
    virtual void TypedLine(const std::string& line) = 0;
    // Something the proxy's user should know of the session's telnet.
    virtual void Warn(const std::string& /*message*/) {}
    // The time, for how long a typed line may still have been hidden.
    virtual std::chrono::steady_clock::time_point Now() { return std::chrono::steady_clock::now(); }
  };

  // How long after the game's IAC WONT ECHO went to the client what it types
  // still counts as hidden, when the client does not answer it.
  static constexpr std::chrono::milliseconds kEchoGrace{2000};

  explicit TelnetRelay(Host& host);
  TelnetRelay(const TelnetRelay&) = delete;
  TelnetRelay& operator=(const TelnetRelay&) = delete;

  // What arrived from the game server, cut anywhere. Of a compressed stream
  // one step is read; the rest waits (server_pending).
  void FromServer(std::string_view bytes);
  // Reads the next step of what waits from the server.
  void ContinueFromServer();
  // Whether bytes from the server wait for ContinueFromServer: the caller
  // reads the server no further until they are gone.
  bool server_pending() const { return server_.pending(); }
  // Whether the server's commands that wait behind held-back text are past
  // their bound: the caller reads the server no further (nor continues)
  // until a release of the held-back text has let them go, as it does while
  // the client's output backs up (see command_queue.h).
  bool commands_backed_up() const { return commands_.backed_up(); }
  std::size_t waiting_command_bytes() const { return commands_.waiting_bytes(); }
  // For when nothing can let go of the held-back text while the server is
  // not read: the oldest waiting commands go out now, ahead of it, until
  // they are within their bound.
  void SendCommandsEarly();
  // What arrived from the client, cut anywhere.
  void FromClient(std::string_view bytes);
  // The game's text has paused or ended as `kind` says: what the filter
  // held back and can now let go of goes to the client, with the commands
  // that waited for it. IAC GA and IAC EOR from the game do this themselves.
  void ReleaseHeldText(ReleaseKind kind);

  // A line for the game server (a CR LF is added).
  void SendLineToServer(std::string_view line);
  // Text the host shows in the session (it ends a line): it starts a line
  // of its own and never goes inside a game line (see message_gate.h).
  void ShowToClient(std::string_view text);
  // A line for the client (a CR LF is added), shown as ShowToClient does.
  void ShowLineToClient(std::string_view line);
  // Whether host text waits for the game's open line to end.
  bool messages_waiting() const { return messages_.waiting(); }
  // The game has paused with its line open (a prompt that waits for the
  // player): the waiting host text goes now, on a line of its own.
  void ReleaseMessages() { messages_.Release(to_client_); }
  // Offers MXP to the client (see mxp_offer.h).
  void OfferMxp() { to_client_ += mxp_.Offer(); }
  // Whether the client has answered that offer, or none was made.
  bool mxp_answered() const { return mxp_.answered(); }
  // The game's text is gone (the connection closes): commands and host text
  // that waited for it go to the client now, and host text goes at once
  // from then on.
  void FlushCommands();
  // The game's connection has ended and another may follow on this session:
  // the waiting commands are flushed, the game's echo is handed back to the
  // client, the options agreed with the game are turned off with the client
  // (see negotiated_options.h), and the server's side (telnet parser,
  // compression, MXP with the game, a broken stream) starts over.
  void ServerEnded();

  // Whether a line the client types now may have been typed while it hid
  // its echo for the game: from the game's IAC WILL ECHO until the client
  // has answered its IAC WONT ECHO, or kEchoGrace after that went out.
  bool TypingHidden();

  // Whether the client has agreed to MXP (option 91), with the proxy or the
  // game.
  bool client_speaks_mxp() const { return mxp_.client_speaks_mxp(); }
  // Set once the server's stream cannot be read on (a broken compressed
  // stream); nothing more is read from the server then.
  const std::optional<std::string>& failure() const { return failure_; }

  std::string& client_output() { return to_client_; }
  std::string& server_output() { return to_server_; }

 private:
  enum class PieceKind {
    Text,
    Echo,            // IAC WILL ECHO or IAC WONT ECHO, also at the end of the text before
    Command,         // waits for the text in front of it
    PromptEnd,       // GA or EOR: a command that ends the prompt in front of it
    Subnegotiation,  // goes out at once, ahead of held-back text
  };
  struct ServerPiece {
    PieceKind kind = PieceKind::Text;
    std::string bytes;
  };
  enum class Hiding { No, Yes, Ending };

  // The peer a telnet event came from.
  enum class Side { Server, Client };

  void ReadServerPieces();
  // Both sides' events, passed on to the other peer but for what the relay
  // answers or keeps itself.
  void OnTelnetEvent(Side from, const TelnetEvent& event);
  // Whether the relay has answered the negotiation itself, so that it goes
  // no further.
  bool AnswerNegotiation(Side from, unsigned char command, unsigned char option);
  // To the other peer: the server's bytes in their place in its stream, the
  // client's at once.
  void PassOn(Side from, PieceKind kind, std::string bytes);
  void AddServerText(std::string_view text);
  void AddServerPiece(PieceKind kind, std::string bytes);
  void FeedText(std::string& text);
  void QueueCommand(std::string bytes);
  void SendCommand(std::string_view command);
  // Sends what the filter gave for text that takes `fed` characters (see
  // CommandQueue::Release), with the commands and echoes in their places.
  void SendFiltered(std::string& text, std::size_t fed);
  void AppendClientText(std::string_view text);
  void AppendGameText(std::string_view text);

  Host& host_;
  TelnetStream server_;
  TelnetStream client_;
  // Of the server bytes being parsed: the first `piece_count_`. The pieces
  // are kept from one read to the next so that their text is appended into
  // buffers that have grown already.
  std::vector<ServerPiece> pieces_;
  std::size_t piece_count_ = 0;
  CommandQueue commands_;
  std::string to_client_;
  std::string to_server_;
  std::optional<std::string> failure_;
  // The filter's output and held-back text without echo commands, when
  // they had some.
  std::string output_scratch_;
  std::string held_scratch_;
  bool compression_accepted_ = false;
  Hiding hiding_ = Hiding::No;
  std::chrono::steady_clock::time_point echo_given_back_;
  MxpNegotiation mxp_;
  NegotiatedOptions options_;
  MessageGate messages_;
  bool game_echoes_ = false;  // the game said WILL ECHO (and no WONT since)
  LineCutter typed_lines_;
};

}  // namespace vesk
