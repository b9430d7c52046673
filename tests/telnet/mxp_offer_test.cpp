// The proxy's own MXP negotiation with its client, and the game's beside it.
#include "telnet/mxp_offer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "telnet/telnet_stream.h"

namespace vesk {
namespace {

using namespace std::string_literals;

enum class From { Client, Server };
// One command about MXP from one peer, with all that the negotiation must do in return.
struct Step {
  From from;
  unsigned char command;
  // True when the command itself goes on to the other peer; false when the negotiation deals with
  // it and only the replies below are sent.
  bool pass_on;
  std::string to_client;
  std::string to_server;
};
struct NegotiationCase {
  const char* name;
  // False leaves the proxy without an offer of its own, and then the commands of both peers pass
  // through unchanged.
  bool offered;
  std::vector<Step> steps;
  bool speaks_mxp;  // at the end
};
void PrintTo(const NegotiationCase& item, std::ostream* out) { *out << item.name; }

// Each is IAC, the verb and option 0x5B, which is 91, the telnet option number of MXP.
const std::string kDo = "\xFF\xFD\x5B";
const std::string kDont = "\xFF\xFE\x5B";
const std::string kWill = "\xFF\xFB\x5B";
const std::string kWont = "\xFF\xFC\x5B";
// Sent when the client agrees while the game has no MXP offer standing, and again when the game
// withdraws its offer.
const std::string kLocked(kMxpLockLocked);
// Sent when the game offers MXP to a client that has already agreed, so that the game's own tags
// can work.
const std::string kOpen(kMxpLockOpen);

class MxpNegotiationTest : public ::testing::TestWithParam<NegotiationCase> {};

TEST_P(MxpNegotiationTest, AnswersEachPeerAsTheOtherWould) {
  MxpNegotiation mxp;
  if (GetParam().offered) {
    // The offer has to come before any step, as the replies depend on whether one was made.
    EXPECT_EQ(mxp.Offer(), kWill);
    EXPECT_FALSE(mxp.answered());
  }
  for (std::size_t i = 0; i < GetParam().steps.size(); ++i) {
    const Step& step = GetParam().steps[i];
    // One negotiation object takes all steps, so each reply depends on the steps before it and
    // their order is part of the case.
    const MxpNegotiation::Reply reply =
        step.from == From::Client ? mxp.FromClient(step.command) : mxp.FromServer(step.command);
    EXPECT_EQ(reply.pass_on, step.pass_on) << "step " << i;
    EXPECT_EQ(reply.to_client, step.to_client) << "step " << i;
    EXPECT_EQ(reply.to_server, step.to_server) << "step " << i;
  }
  // Holds for every row: each offer gets its answer within the steps, and without an offer there
  // is none to wait for.
  EXPECT_TRUE(mxp.answered());
  EXPECT_EQ(mxp.client_speaks_mxp(), GetParam().speaks_mxp);
}

// The game's offer is answered with what the client said. If the client has agreed, the game gets
// DO at once; if it has not answered yet, nothing is sent until it does, and its later DO or DONT
// then goes to the game as the reply. A repeated WILL or DO gets no second reply, which keeps the
// peers from answering each other endlessly. When the game withdraws, the client still speaks MXP,
// because the proxy's own offer stands.
INSTANTIATE_TEST_SUITE_P(
    Cases, MxpNegotiationTest,
    ::testing::Values(
        NegotiationCase{
            "ClientAgrees", true, {{From::Client, kTelnetDo, false, kLocked, ""}}, true},
        NegotiationCase{"ClientRefuses", true, {{From::Client, kTelnetDont, false, "", ""}}, false},
        NegotiationCase{"GameAsksAfterTheClientAgreed",
                        true,
                        {{From::Client, kTelnetDo, false, kLocked, ""},
                         {From::Server, kTelnetWill, false, kOpen, kDo},
                         {From::Server, kTelnetWill, false, "", ""},
                         {From::Server, kTelnetWont, false, kLocked, kDont}},
                        true},
        NegotiationCase{"GameAsksAfterTheClientRefused",
                        true,
                        {{From::Client, kTelnetDont, false, "", ""},
                         {From::Server, kTelnetWill, false, "", kDont}},
                        false},
        NegotiationCase{
            "GameAsksBeforeTheClientAnswers",
            true,
            {{From::Server, kTelnetWill, false, "", ""}, {From::Client, kTelnetDo, false, "", kDo}},
            true},
        NegotiationCase{"GameAsksBeforeTheClientRefuses",
                        true,
                        {{From::Server, kTelnetWill, false, "", ""},
                         {From::Client, kTelnetDont, false, "", kDont}},
                        false},
        NegotiationCase{"ClientRepeatsItself",
                        true,
                        {{From::Client, kTelnetDo, false, kLocked, ""},
                         {From::Client, kTelnetDo, false, "", ""}},
                        true},
        NegotiationCase{"ClientChangesItsMind",
                        true,
                        {{From::Client, kTelnetDo, false, kLocked, ""},
                         {From::Server, kTelnetWill, false, kOpen, kDo},
                         {From::Client, kTelnetDont, false, kWont, kDont}},
                        false},
        NegotiationCase{
            "ClientOffersMxpItself",
            true,
            {{From::Client, kTelnetWill, true, "", ""}, {From::Client, kTelnetDont, false, "", ""}},
            false},
        NegotiationCase{"GameAsksTheClientToOffer",
                        true,
                        {{From::Server, kTelnetDo, true, "", ""},
                         {From::Client, kTelnetDo, false, kLocked, ""}},
                        true},
        NegotiationCase{"WithoutAnOfferAllPasses",
                        false,
                        {{From::Server, kTelnetWill, true, "", ""},
                         {From::Client, kTelnetDo, true, "", ""},
                         {From::Server, kTelnetWont, true, "", ""}},
                        true}),
    [](const auto& info) { return std::string(info.param.name); });

struct AnswerCase {
  const char* name;
  std::string bytes;
  // True for DO, false for DONT, and empty when the bytes do not give an answer.
  std::optional<bool> answer;
  // The offset just past the answer, where the remaining input begins; compared only when there is
  // an answer.
  std::size_t end;
};
void PrintTo(const AnswerCase& item, std::ostream* out) { *out << item.name; }

class MxpAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

// Only whole telnet commands may stand in front of the answer. Text, or a command that is still
// incomplete, ends the search without a result.
TEST_P(MxpAnswerTest, FindsTheAnswerBehindCommandsOnly) {
  std::size_t end = 0;
  EXPECT_EQ(MxpAnswerAtFront(GetParam().bytes, &end), GetParam().answer);
  if (GetParam().answer) {
    EXPECT_EQ(end, GetParam().end);
  }
}

// In "BehindNegotiations" the answer follows a negotiation of 3 bytes, a subnegotiation of 9 and a
// command of 2, so it starts at 14 and ends at 17. A doubled IAC is an escaped data byte and
// counts as text. In the open subnegotiation the DO bytes belong to its content. WONT for MXP is
// no answer to an offer, which only DO or DONT can give.
INSTANTIATE_TEST_SUITE_P(
    Cases, MxpAnswerTest,
    ::testing::Values(
        AnswerCase{"Agrees", kDo + "look\r\n", true, 3}, AnswerCase{"Refuses", kDont, false, 3},
        AnswerCase{"BehindNegotiations",
                   "\xFF\xFB\x1F\xFF\xFA\x1F\x00\x50\x00\x18\xFF\xF0\xFF\xF1"s + kDo, true, 17},
        AnswerCase{"Nothing", "", std::nullopt, 0},
        AnswerCase{"CutInTheMiddle", "\xFF\xFD", std::nullopt, 0},
        AnswerCase{"BehindText", "look\r\n" + kDo, std::nullopt, 0},
        AnswerCase{"BehindADoubledIac", "\xFF\xFF" + kDo, std::nullopt, 0},
        AnswerCase{"AnOpenSubnegotiation", "\xFF\xFA\x18\x00"s + kDo, std::nullopt, 0},
        AnswerCase{"OtherOptionsOnly", "\xFF\xFD\x01\xFF\xFC\x5B", std::nullopt, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesk
