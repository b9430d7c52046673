#include "filter/classifier.h"

#include <array>
#include <initializer_list>

#include "filter/line_end.h"

namespace vesk {
namespace {

struct ChannelPhrases {
  Channel channel;
  std::initializer_list<std::string_view> own_forms;    // the stripped line starts with one
  std::initializer_list<std::string_view> third_forms;  // the raw line contains one
};

// In the order the channels are tested, which is not the enumeration's.
// Shout's tagged third-person form " shouts <" is handled apart.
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

// The position of " shouts <" when a valid tag follows it, else 0.
std::size_t TaggedShoutPosition(std::string_view raw_line) {
  const std::size_t position = PositionOf(raw_line, kTaggedShout);
  if (position == 0) return 0;
  const std::string_view tag = raw_line.substr(position - 1 + kTaggedShout.size(), 2);
  for (const std::string_view valid : kShoutTags) {
    if (tag == valid) return position;
  }
  return ReadsAsNonZero(tag) ? position : 0;
}

bool Matches(const ChannelPhrases& phrases, std::string_view raw_line,
             std::string_view plain_line) {
  for (const std::string_view own : phrases.own_forms) {
    if (plain_line.starts_with(own)) return true;
  }
  std::size_t phrase = phrases.channel == Channel::Shout ? TaggedShoutPosition(raw_line) : 0;
  for (const std::string_view third : phrases.third_forms) {
    phrase = FirstFound(phrase, PositionOf(raw_line, third));
  }
  if (phrase == 0) return false;
  // No quoted message may open before the phrase.
  return PositionOf(raw_line, " '") > phrase;
}

}  // namespace

Classification ClassifyLine(std::string_view raw_line, std::string_view plain_line,
                            const ProfileSettings& settings) {
  if (!plain_line.ends_with('\'') && !plain_line.ends_with("'.")) return {};
  for (const ChannelPhrases& phrases : kPhrases) {
    const ChannelSwitches& switches = settings.Switches(phrases.channel);
    if (!switches.Capture && !switches.Gag) continue;
    if (Matches(phrases, raw_line, plain_line)) return {true, switches.Capture, switches.Gag};
  }
  return {};
}

}  // namespace vesk
