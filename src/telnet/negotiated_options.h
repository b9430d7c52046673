// The telnet options the game and the client have agreed on between them, as
// the relay passes their negotiations on, so that a session whose game
// connection ends starts its negotiations over with the next one.
//
// By the Q method (RFC 1143) a client does not answer an offer for an option
// that is on already: after a reconnect, the new game's IAC WILL GMCP would go
// unanswered and GMCP would be dead. So when the game's connection ends, the
// client is told that each option agreed with the old game is off (IAC WONT X
// for the game's side, IAC DONT X for the client's), as a game that turned
// them off would have told it, and its acknowledgements, which belong to the
// old game, are kept from the new one. The new game then meets a client with
// every option off, as at a first connection, and each side answers for
// itself. (Answering the new game in the client's name instead would leave
// options on with the client that the new game may never offer, and could
// not give it what the client sends once an option starts, as NAWS's size.)
//
// The options the relay answers itself (compression, MXP once offered) and
// the game's echo, which it gives back itself, are not seen here.
#pragma once

#include <bitset>
#include <string>

namespace vesk {

class NegotiatedOptions {
 public:
  // A negotiation (`command` is kTelnetWill, WONT, DO or DONT) passed on
  // from that peer to the other.
  void FromServer(unsigned char command, unsigned char option);
  void FromClient(unsigned char command, unsigned char option);

  // The game's connection has ended: returns the commands that turn the
  // agreed options off with the client, and forgets them.
  std::string ServerEnded();

  // Whether the client's negotiation acknowledges what ServerEnded sent, and
  // so goes no further. Its first word on the option after that is taken as
  // the answer; a word that is no acknowledgement (it agrees to the new
  // game's offer) stops the wait and passes on.
  bool TakeAcknowledgement(unsigned char command, unsigned char option);

 private:
  static constexpr std::size_t kOptions = 256;

  // The last word of each peer on each option.
  std::bitset<kOptions> game_will_;
  std::bitset<kOptions> client_do_;
  std::bitset<kOptions> client_will_;
  std::bitset<kOptions> game_do_;
  // The client was sent IAC WONT X (IAC DONT X) and its answer is awaited.
  std::bitset<kOptions> awaiting_dont_;
  std::bitset<kOptions> awaiting_wont_;
};

}  // namespace vesk
