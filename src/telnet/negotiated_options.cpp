/*
 * Remembers the latest word of each peer on every telnet option, so that the options in force can
 * be withdrawn from the client when the game's connection ends. ServerEnded builds those commands
 * and notes which answers the client now owes; TakeAcknowledgement then tells these answers from
 * new negotiations.
 */
#include "telnet/negotiated_options.h"

#include "telnet/telnet_stream.h"

namespace vesk {
namespace {

// `will` and `does` follow the WILL/WONT and DO/DONT words of one option.
void Note(unsigned char command, unsigned char option, std::bitset<256>& will,
          std::bitset<256>& does) {
  if (command == kTelnetWill || command == kTelnetWont) will[option] = command == kTelnetWill;
  if (command == kTelnetDo || command == kTelnetDont) does[option] = command == kTelnetDo;
}

}  // namespace

void NegotiatedOptions::FromServer(unsigned char command, unsigned char option) {
  Note(command, option, game_will_, game_do_);
}

void NegotiatedOptions::FromClient(unsigned char command, unsigned char option) {
  Note(command, option, client_will_, client_do_);
}

std::string NegotiatedOptions::ServerEnded() {
  std::string commands;
  // An option is in force only when one side said WILL and the other DO; a half-finished
  // negotiation is not withdrawn.
  const std::bitset<kOptions> game_side = game_will_ & client_do_;
  const std::bitset<kOptions> client_side = client_will_ & game_do_;
  for (std::size_t option = 0; option < kOptions; ++option) {
    const auto byte = static_cast<unsigned char>(option);
    if (game_side[option]) commands += NegotiationBytes(kTelnetWont, byte);
    if (client_side[option]) commands += NegotiationBytes(kTelnetDont, byte);
  }
  // Added to the old bits, so answers still owed from an earlier ending stay expected.
  awaiting_dont_ |= game_side;
  awaiting_wont_ |= client_side;
  game_will_.reset();
  client_do_.reset();
  client_will_.reset();
  game_do_.reset();
  return commands;
}

bool NegotiatedOptions::TakeAcknowledgement(unsigned char command, unsigned char option) {
  if (command == kTelnetDo || command == kTelnetDont) {
    if (!awaiting_dont_[option]) return false;
    awaiting_dont_[option] = false;
    // A DO ends the wait as well, but is reported as no acknowledgement.
    return command == kTelnetDont;
  }
  if (!awaiting_wont_[option]) return false;
  awaiting_wont_[option] = false;
  return command == kTelnetWont;
}

}  // namespace vesk
