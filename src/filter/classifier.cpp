#include "filter/classifier.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "filter/line_end.h"
#include "text/byte_scan.h"

namespace vesk {
namespace {

// The channels in the order they are tested, which is not the enumeration's:
// when a line holds the phrases of several channels with a switch on, the
// first of them here takes it.
constexpr std::array<Channel, kChannelCount> kTestOrder = {
    Channel::Narrate, Channel::Chat,     Channel::Imm,  Channel::Question, Channel::Say,
    Channel::Shout,   Channel::Specials, Channel::Tell, Channel::Whisper,  Channel::Yell,
};

constexpr std::size_t RankOf(Channel channel) {
  for (std::size_t rank = 0; rank < kTestOrder.size(); ++rank) {
    if (kTestOrder[rank] == channel) return rank;
  }
  return kTestOrder.size();
}

struct Phrase {
  std::string_view text;
  std::size_t rank;  // the channel's place in kTestOrder
};

// The stripped line starts with one.
constexpr std::array<Phrase, 12> kOwnForms = {{
    {"You narrate '", RankOf(Channel::Narrate)},
    {"You chat '", RankOf(Channel::Chat)},
    {"You ask ", RankOf(Channel::Question)},
    {"You hiss '", RankOf(Channel::Say)},
    {"You say '", RankOf(Channel::Say)},
    {"You wizshout <", RankOf(Channel::Shout)},
    {"You shout '", RankOf(Channel::Shout)},
    {"You flash '", RankOf(Channel::Specials)},
    {"You reply to ", RankOf(Channel::Tell)},
    {"You tell ", RankOf(Channel::Tell)},
    {"You whisper to ", RankOf(Channel::Whisper)},
    {"You bellow '", RankOf(Channel::Yell)},
}};

// The raw line holds one. Shout's tagged form " shouts <" is handled apart;
// every other third-person form ends in a blank and an apostrophe, the only
// such pair it holds.
constexpr std::array<Phrase, 14> kThirdForms = {{
    {" narrates '", RankOf(Channel::Narrate)},
    {" chats '", RankOf(Channel::Chat)},
    {" speaks from the Dark '", RankOf(Channel::Imm)},
    {" speaks from the Light '", RankOf(Channel::Imm)},
    {" asks you '", RankOf(Channel::Question)},
    {" hisses '", RankOf(Channel::Say)},
    {" says '", RankOf(Channel::Say)},
    {" shouts '", RankOf(Channel::Shout)},
    {" squeaks '", RankOf(Channel::Specials)},
    {" flashes '", RankOf(Channel::Specials)},
    {" caws '", RankOf(Channel::Specials)},
    {" tells you '", RankOf(Channel::Tell)},
    {" whispers to you, '", RankOf(Channel::Whisper)},
    {" bellows '", RankOf(Channel::Yell)},
}};

constexpr std::string_view kTaggedShout = " shouts <";
constexpr std::array<std::string_view, 7> kShoutTags = {"h>", "t>", "a>", "o>", "d>", "s>", "m>"};

// Whether `text` reads as a non-zero number: leading spaces skipped, an
// optional sign, digits with an optional decimal point.
bool ReadsAsNonZero(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '1' && c <= '9') {
      return true;
    } else if (c != '0') {
      break;
    }
  }
  return false;
}

// The position (from 1) of the first " shouts <", or 0. Found by its "<",
// which is rare, instead of by its blank, which a line holds many of: the
// first "<" that ends the phrase ends its first occurrence.
std::size_t TaggedShoutPhrasePosition(std::string_view raw_line) {
  const std::size_t before = kTaggedShout.size() - 1;
  for (std::size_t tag = raw_line.find('<', before); tag != std::string_view::npos;
       tag = raw_line.find('<', tag + 1)) {
    if (raw_line.substr(tag - before, kTaggedShout.size()) == kTaggedShout) return tag - before + 1;
  }
  return 0;
}

// The position of " shouts <" when a valid tag follows it, else 0.
std::size_t TaggedShoutPosition(std::string_view raw_line) {
  const std::size_t position = TaggedShoutPhrasePosition(raw_line);
  if (position == 0) return 0;
  const std::string_view tag = raw_line.substr(position - 1 + kTaggedShout.size(), 2);
  for (const std::string_view valid : kShoutTags) {
    if (tag == valid) return position;
  }
  return ReadsAsNonZero(tag) ? position : 0;
}

// The position of the first blank followed by an apostrophe, which opens
// the line's first quoted message; 0 when there is none.
// The apostrophes are found 16 characters at a time, without a call: the
// line is mostly short, and its first apostrophe mostly opens the message.
std::size_t FirstQuoteOpening(std::string_view raw_line) {
  using byte_scan::kBlock;
  const char* const data = raw_line.data();
  const std::size_t size = raw_line.size();
  std::size_t at = 1;
  for (; at + kBlock <= size; at += kBlock) {
    for (unsigned quotes = byte_scan::Matches(data + at, '\''); quotes != 0; quotes &= quotes - 1) {
      const std::size_t quote = at + byte_scan::FirstOf(quotes);
      if (data[quote - 1] == ' ') return quote;  // the blank's 1-based position
    }
  }
  for (; at < size; ++at) {
    if (data[at] == '\'' && data[at - 1] == ' ') return at;
  }
  return 0;
}

// Every own form starts so: a line that does not is tested for none.
constexpr std::string_view kOwnFormStart = "You ";

constexpr bool OwnFormsStartAlike() {
  for (const Phrase& own : kOwnForms) {
    if (!own.text.starts_with(kOwnFormStart) || own.text.size() <= kOwnFormStart.size()) {
      return false;
    }
  }
  return true;
}
static_assert(OwnFormsStartAlike());

constexpr bool OwnFormsAreRead() {
  for (const Phrase& own : kOwnForms) {
    if (own.text.size() > kPlainStartRead) return false;
  }
  return true;
}
static_assert(OwnFormsAreRead());

// A form is looked for only where one letter of it stands: the own forms'
// first letter after kOwnFormStart, the third-person forms' letter two before
// the blank (their verbs end differently). That letter tells most forms
// apart, so that a line is compared with one or two of them at most.
constexpr std::size_t kOwnLetter = kOwnFormStart.size();
constexpr std::size_t kThirdLetterFromEnd = 4;  // counted from one past the apostrophe

// For every character, the forms of `phrases` (bit i for phrases[i]) that
// have it at index `index`, counted from the end when `from_end`.
template <std::size_t N>
constexpr std::array<std::uint16_t, 256> FormsByLetter(const std::array<Phrase, N>& phrases,
                                                       std::size_t index, bool from_end) {
  static_assert(N <= 16);
  std::array<std::uint16_t, 256> forms{};
  for (std::size_t i = 0; i < N; ++i) {
    const std::string_view text = phrases[i].text;
    const char letter = text[from_end ? text.size() - index : index];
    forms[static_cast<unsigned char>(letter)] |= static_cast<std::uint16_t>(1u << i);
  }
  return forms;
}
constexpr auto kOwnFormsByLetter = FormsByLetter(kOwnForms, kOwnLetter, false);
constexpr auto kThirdFormsByLetter = FormsByLetter(kThirdForms, kThirdLetterFromEnd, true);

unsigned char LetterAt(std::string_view text, std::size_t index) {
  return static_cast<unsigned char>(text[index]);
}

template <typename Word>
Word LoadWord(const char* at) {
  Word word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Whether `text` holds `phrase` at `at`. The phrases are short: they are
// compared a few characters at a time without a call, the last word
// ending where the phrase does.
inline bool HoldsAt(std::string_view text, std::size_t at, std::string_view phrase) {
  const std::size_t size = phrase.size();
  if (at > text.size() || text.size() - at < size) return false;
  const char* const a = text.data() + at;
  const char* const b = phrase.data();
  if (size < sizeof(std::uint64_t)) {
    using Half = std::uint32_t;
    if (size < sizeof(Half)) return text.substr(at, size) == phrase;
    return LoadWord<Half>(a) == LoadWord<Half>(b) &&
           LoadWord<Half>(a + size - sizeof(Half)) == LoadWord<Half>(b + size - sizeof(Half));
  }
  using Word = std::uint64_t;
  for (std::size_t i = 0; i + sizeof(Word) < size; i += sizeof(Word)) {
    if (LoadWord<Word>(a + i) != LoadWord<Word>(b + i)) return false;
  }
  return LoadWord<Word>(a + size - sizeof(Word)) == LoadWord<Word>(b + size - sizeof(Word));
}

}  // namespace

// A channel matches when the stripped line starts with an own form, or when
// the raw line holds a third-person form before its first quote opening.
// Every third-person form but the tagged shout ends in that quote opening
// and holds no other, so for them the test reduces to: does a form end
// exactly at the line's first quote opening. Of the channels that match and
// have a switch on, the first in kTestOrder takes the line.
Classification ClassifyMessage(std::string_view raw_line, std::string_view plain_line,
                               const ProfileSettings& settings) {
  const bool may_be_own = plain_line.starts_with(kOwnFormStart);
  const std::size_t quote_opening = FirstQuoteOpening(raw_line);
  // Neither an own form nor a quote opening: no channel's line.
  if (!may_be_own && quote_opening == 0) return {};
  const auto is_on = [&settings](std::size_t rank) {
    const ChannelSwitches& switches = settings.Switches(kTestOrder[rank]);
    return switches.Capture || switches.Gag;
  };
  std::size_t best = kTestOrder.size();  // the rank of the channel found so far
  if (may_be_own && plain_line.size() > kOwnLetter) {
    for (unsigned forms = kOwnFormsByLetter[LetterAt(plain_line, kOwnLetter)]; forms != 0;
         forms &= forms - 1) {
      const Phrase& own = kOwnForms[std::countr_zero(forms)];
      if (own.rank < best && HoldsAt(plain_line, 0, own.text) && is_on(own.rank)) {
        best = own.rank;
      }
    }
  }
  if (quote_opening != 0) {
    const std::size_t end = quote_opening + 1;  // one past the apostrophe, 0-based
    const unsigned candidates =
        end >= kThirdLetterFromEnd
            ? kThirdFormsByLetter[LetterAt(raw_line, end - kThirdLetterFromEnd)]
            : 0;
    for (unsigned forms = candidates; forms != 0; forms &= forms - 1) {
      const Phrase& third = kThirdForms[std::countr_zero(forms)];
      const std::string_view text = third.text;
      if (third.rank < best && end >= text.size() && HoldsAt(raw_line, end - text.size(), text) &&
          is_on(third.rank)) {
        best = third.rank;
      }
    }
    constexpr std::size_t kShoutRank = RankOf(Channel::Shout);
    if (kShoutRank < best && is_on(kShoutRank)) {
      const std::size_t tagged = TaggedShoutPosition(raw_line);
      if (tagged != 0 && quote_opening > tagged) best = kShoutRank;
    }
  }
  if (best == kTestOrder.size()) return {};
  const ChannelSwitches& switches = settings.Switches(kTestOrder[best]);
  return {true, switches.Capture, switches.Gag, kTestOrder[best]};
}

}  // namespace vesk
