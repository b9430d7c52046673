#include "filter/classifier.h"

#include <array>
#include <cassert>
#include <initializer_list>

#include "filter/byte_scan.h"
#include "filter/line_end.h"

namespace vesk {
namespace {

struct ChannelPhrases {
  Channel channel;
  std::initializer_list<std::string_view> own_forms;    // the stripped line starts with one
  std::initializer_list<std::string_view> third_forms;  // the raw line contains one
};

// In the order the channels are tested, which is not the enumeration's.
// Shout's tagged third-person form " shouts <" is handled apart; every
// other third-person form ends in a blank and an apostrophe, the only such
// pair it holds.
const std::array<ChannelPhrases, kChannelCount> kPhrases = {{
    {Channel::Narrate, {"You narrate '"}, {" narrates '"}},
    {Channel::Chat, {"You chat '"}, {" chats '"}},
    {Channel::Imm, {}, {" speaks from the Dark '", " speaks from the Light '"}},
    {Channel::Question, {"You ask "}, {" asks you '"}},
    {Channel::Say, {"You hiss '", "You say '"}, {" hisses '", " says '"}},
    {Channel::Shout, {"You wizshout <", "You shout '"}, {" shouts '"}},
    {Channel::Specials, {"You flash '"}, {" squeaks '", " flashes '", " caws '"}},
    {Channel::Tell, {"You reply to ", "You tell "}, {" tells you '"}},
    {Channel::Whisper, {"You whisper to "}, {" whispers to you, '"}},
    {Channel::Yell, {"You bellow '"}, {" bellows '"}},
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

// Whether `text` holds `phrase` from index `at` on. A character from the
// middle of the phrase is compared first: most lines differ there already,
// and are then told apart without a call.
bool HoldsAt(std::string_view text, std::size_t at, std::string_view phrase) {
  const std::size_t middle = phrase.size() / 2;
  return at + phrase.size() <= text.size() && text[at + middle] == phrase[middle] &&
         text.substr(at, phrase.size()) == phrase;
}

// Whether an occurrence of `phrase` ends with the blank and apostrophe at
// `quote_opening`.
bool EndsAt(std::string_view raw_line, std::size_t quote_opening, std::string_view phrase) {
  const std::size_t end = quote_opening + 1;  // one past the apostrophe, 0-based
  return end >= phrase.size() && HoldsAt(raw_line, end - phrase.size(), phrase);
}

// A channel matches when the stripped line starts with an own form, or when
// the raw line holds a third-person form before its first quote opening.
// Every third-person form but the tagged shout ends in that quote opening
// and holds no other, so for them the test reduces to: does a form end
// exactly at the line's first quote opening.
// `may_be_own` is false when the stripped line cannot start with any own
// form.
bool Matches(const ChannelPhrases& phrases, std::string_view raw_line, std::string_view plain_line,
             bool may_be_own, std::size_t quote_opening) {
  if (may_be_own) {
    for (const std::string_view own : phrases.own_forms) {
      if (HoldsAt(plain_line, 0, own)) return true;
    }
  }
  if (quote_opening == 0) return false;
  if (phrases.channel == Channel::Shout) {
    const std::size_t tagged = TaggedShoutPosition(raw_line);
    if (tagged != 0 && quote_opening > tagged) return true;
  }
  for (const std::string_view third : phrases.third_forms) {
    if (EndsAt(raw_line, quote_opening, third)) return true;
  }
  return false;
}

// Every own form starts so: a line that does not is tested for none.
constexpr std::string_view kOwnFormStart = "You ";

[[maybe_unused]] bool OwnFormsStartAlike() {
  for (const ChannelPhrases& phrases : kPhrases) {
    for (const std::string_view own : phrases.own_forms) {
      if (!own.starts_with(kOwnFormStart)) return false;
    }
  }
  return true;
}

}  // namespace

Classification ClassifyMessage(std::string_view raw_line, std::string_view plain_line,
                               const ProfileSettings& settings) {
  assert(OwnFormsStartAlike());
  const bool may_be_own = plain_line.starts_with(kOwnFormStart);
  const std::size_t quote_opening = FirstQuoteOpening(raw_line);
  // Neither an own form nor a quote opening: no channel's line.
  if (!may_be_own && quote_opening == 0) return {};
  for (const ChannelPhrases& phrases : kPhrases) {
    const ChannelSwitches& switches = settings.Switches(phrases.channel);
    if (!switches.Capture && !switches.Gag) continue;
    if (Matches(phrases, raw_line, plain_line, may_be_own, quote_opening)) {
      return {true, switches.Capture, switches.Gag};
    }
  }
  return {};
}

}  // namespace vesk
