/*
 * Settles MXP with the client and with the game as two separate negotiations and joins their
 * results. Once Offer has been called, FromClient and FromServer update the shared state and
 * return the bytes due to either side. ServerEnded clears the game's half and keeps the client's
 * answer for the next connection. MxpAnswerAtFront uses none of that state; it only scans bytes.
 */
#include "telnet/mxp_offer.h"

#include "telnet/telnet_stream.h"

namespace vesk {

std::string MxpNegotiation::Offer() {
  client_ = Client::Offered;
  return NegotiationBytes(kTelnetWill, kOptionMxp);
}

MxpNegotiation::Reply MxpNegotiation::FromClient(unsigned char command) {
  Reply reply;
  if (client_ == Client::NotOffered) {
    // Noted although it is passed on, since client_speaks_mxp relies on it when there was no
    // offer.
    if (command == kTelnetDo || command == kTelnetDont) passed_agreement_ = command == kTelnetDo;
    reply.pass_on = true;
    return reply;
  }
  if (command == kTelnetWill || command == kTelnetWont) {
    // The client offering MXP of its own: a matter between it and the game.
    reply.pass_on = true;
    return reply;
  }
  const bool agrees = command == kTelnetDo;
  if (client_ == Client::Offered) {
    client_ = agrees ? Client::Agreed : Client::Refused;
    // The game's WILL came before this answer and gets its reply now. No lock is sent on
    // agreement, because the game itself is using MXP.
    if (server_asked_) {
      server_asked_ = false;
      server_on_ = agrees;
      reply.to_server = NegotiationBytes(agrees ? kTelnetDo : kTelnetDont, kOptionMxp);
    } else if (agrees) {
      reply.to_client = kMxpLockLocked;
    }
    return reply;
  }
  // Answering a repeat could make both ends acknowledge each other without end.
  if (agrees == (client_ == Client::Agreed)) return reply;  // a repeat: nothing changes
  // The client changes its mind; the proxy still offers, so it goes along.
  client_ = agrees ? Client::Agreed : Client::Refused;
  reply.to_client = NegotiationBytes(agrees ? kTelnetWill : kTelnetWont, kOptionMxp);
  if (agrees) {
    reply.to_client += kMxpLockLocked;
  } else if (server_on_) {
    server_on_ = false;
    reply.to_server = NegotiationBytes(kTelnetDont, kOptionMxp);
  }
  return reply;
}

MxpNegotiation::Reply MxpNegotiation::FromServer(unsigned char command) {
  Reply reply;
  if (client_ == Client::NotOffered || command == kTelnetDo || command == kTelnetDont) {
    // No offer of the proxy's, or the game asking the client to offer MXP.
    reply.pass_on = true;
    return reply;
  }
  if (command == kTelnetWill) {
    if (client_ == Client::Offered) {
      // No reply yet: FromClient sends the game its DO or DONT when the client answers.
      server_asked_ = true;
    } else if (client_ == Client::Agreed) {
      if (!server_on_) {
        server_on_ = true;
        reply.to_server = NegotiationBytes(kTelnetDo, kOptionMxp);
        reply.to_client = kMxpLockOpen;
      }
    } else {
      reply.to_server = NegotiationBytes(kTelnetDont, kOptionMxp);
    }
    return reply;
  }
  // WONT: the game gives MXP up; the client keeps it for the host's markup.
  server_asked_ = false;
  // DONT is owed only after an earlier DO; a WONT for MXP that was never on gets no reply.
  if (server_on_) {
    server_on_ = false;
    reply.to_server = NegotiationBytes(kTelnetDont, kOptionMxp);
    if (client_ == Client::Agreed) reply.to_client = kMxpLockLocked;
  }
  return reply;
}

std::string MxpNegotiation::ServerEnded() {
  server_asked_ = false;
  const bool was_on = server_on_;
  server_on_ = false;
  return was_on && client_ == Client::Agreed ? std::string(kMxpLockLocked) : std::string();
}

std::optional<bool> MxpAnswerAtFront(std::string_view bytes, std::size_t* end) {
  std::size_t at = 0;
  while (at + 1 < bytes.size() && static_cast<unsigned char>(bytes[at]) == kIac) {
    const auto command = static_cast<unsigned char>(bytes[at + 1]);
    if (command == kTelnetWill || command == kTelnetWont || command == kTelnetDo ||
        command == kTelnetDont) {
      // A command cut off here gives the same result as no answer, and `end` stays unset.
      if (at + 2 >= bytes.size()) return std::nullopt;
      const auto option = static_cast<unsigned char>(bytes[at + 2]);
      at += 3;
      // If one other three-byte negotiation stands in front of the answer, `end` becomes 6.
      if (option == kOptionMxp && (command == kTelnetDo || command == kTelnetDont)) {
        *end = at;
        return command == kTelnetDo;
      }
    } else if (command == kTelnetSb) {
      // Skips the whole subnegotiation up to its IAC SE, so that its contents are not read as
      // commands.
      const std::size_t close = bytes.find("\xFF\xF0", at + 2);
      if (close == std::string_view::npos) return std::nullopt;
      at = close + 2;
    } else if (command == kIac) {
      return std::nullopt;  // a doubled IAC is text
    } else {
      at += 2;
    }
  }
  return std::nullopt;
}

}  // namespace vesk
