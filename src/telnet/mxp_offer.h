// MXP (option 91) between the proxy and its client. The plugin's welcome line
// carries an MXP link, so the proxy offers MXP to the client itself (IAC WILL
// MXP) when the client connects, and the session's first events wait a short
// while for the answer. A client that agrees gets MXP markup from the host;
// one that refuses, or does not answer, gets plain text.
//
// The game may negotiate MXP with the client as well. The proxy then stands
// for the client, whose answer it already has or is waiting for: the game's
// IAC WILL MXP is answered in the client's name and never reaches the client
// a second time. While the game does not use MXP, the client's default line
// mode is locked (ESC [7z), so that the game's own text, written for a plain
// terminal, is never read as markup; once the game takes MXP up the default
// is open again (ESC [5z), as a client that negotiated with it would have it.
// Negotiations of a proxy that made no offer (MxpNegotiation::Offer was not
// called) pass between the peers untouched.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

inline constexpr std::string_view kMxpLockLocked = "\x1b[7z";
inline constexpr std::string_view kMxpLockOpen = "\x1b[5z";

class MxpNegotiation {
 public:
  // What one negotiation from a peer makes the proxy send.
  struct Reply {
    bool pass_on = false;   // the negotiation goes to the other peer as it is
    std::string to_client;  // bytes for the client (telnet commands or mode escapes)
    std::string to_server;  // telnet commands for the game
  };

  // The offer for the client: IAC WILL MXP.
  std::string Offer();

  // A negotiation of option 91 (`command` is kTelnetWill, WONT, DO or DONT).
  Reply FromClient(unsigned char command);
  Reply FromServer(unsigned char command);

  // The game's connection has ended; the next one negotiates afresh. Returns
  // what the client must be sent: the lock again when the game had MXP on.
  std::string ServerEnded();

  // Whether the client has answered the proxy's offer (or no offer was made).
  bool answered() const { return client_ != Client::Offered; }
  // Whether markup may be sent to the client.
  bool client_speaks_mxp() const { return client_ == Client::Agreed || passed_agreement_; }

 private:
  enum class Client { NotOffered, Offered, Agreed, Refused };

  Client client_ = Client::NotOffered;
  bool server_asked_ = false;      // the game's WILL waits for the client's answer
  bool server_on_ = false;         // the game was told DO in the client's name
  bool passed_agreement_ = false;  // without an offer: the client's own DO passed on
};

// The client's answer to the proxy's offer at the front of `bytes`, where
// only telnet commands stand before it: true for IAC DO MXP, false for IAC
// DONT MXP, nothing when the front holds no answer (yet). `end` receives
// where the answer ends.
std::optional<bool> MxpAnswerAtFront(std::string_view bytes, std::size_t* end);

}  // namespace vesk
