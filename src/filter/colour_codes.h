// Removal of the short ANSI colour sequences the game sends: ESC "[", one or
// two characters, "m".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vesk {

inline constexpr char kESC = '\x1b';
inline constexpr std::string_view kColourReset = "\x1b[0m";

// `text` without its short colour sequences.
std::string StripColourCodes(std::string_view text);

// The same into `plain`, reusing its storage.
void StripColourCodes(std::string_view text, std::string& plain);

// The same as a view: `text` itself when it holds no ESC, a part of `text`
// when its sequences all stand in front of its text or after it, else the
// stripped text at the front of `scratch`, valid until `scratch` is used
// again.
std::string_view StripColourCodesView(std::string_view text, std::string& scratch);
// The same for a text that holds an ESC.
std::string_view StripEscapedColourCodesView(std::string_view text, std::string& scratch);

// `text` without the colour reset it ends in, if it does; stripping takes
// that reset away in any case, as no sequence before it reaches into it.
constexpr std::string_view WithoutFinalReset(std::string_view text) {
  return text.ends_with(kColourReset) ? text.substr(0, text.size() - kColourReset.size()) : text;
}

// Whether the last two characters of `text` (all, if it has fewer) end it
// without its short colour sequences too: so when neither is an "m", as a
// sequence ends in one and is the only thing stripping takes away.
constexpr bool EndsAsPlain(std::string_view text) {
  const std::size_t size = text.size();
  return (size < 1 || text[size - 1] != 'm') && (size < 2 || text[size - 2] != 'm');
}

namespace colour_detail {

// The length of the short colour sequence that starts at `at`, an ESC; 0 when none starts there.
constexpr std::size_t SequenceLength(std::string_view text, std::size_t at) {
  const std::size_t size = text.size();
  if (at + 1 >= size || text[at + 1] != '[') return 0;
  if (at + 3 < size && text[at + 3] == 'm') return 4;
  if (at + 4 < size && text[at + 4] == 'm') return 5;
  return 0;
}

// Where the colour sequences that follow one another from `from` on end:
// `from` itself when none starts there.
constexpr std::size_t SequencesEnd(std::string_view text, std::size_t from) {
  std::size_t i = from;
  while (i < text.size() && text[i] == kESC) {
    const std::size_t length = SequenceLength(text, i);
    if (length == 0) break;
    i += length;
  }
  return i;
}

}  // namespace colour_detail

// `text` without the short colour sequences in front of it; stripping the
// rest gives the same text as stripping all of it. Inline, as the filter
// looks at the front of every coloured line.
constexpr std::string_view WithoutLeadingColour(std::string_view text) {
  return text.substr(colour_detail::SequencesEnd(text, 0));
}

// Whether `text` without its short colour sequences starts with a character
// other than a blank; only the sequences in front of that character are
// looked at.
inline bool PlainStartsVisible(std::string_view text) {
  // An ESC that starts no sequence stays, and is no blank.
  const std::string_view rest = WithoutLeadingColour(text);
  return !rest.empty() && rest.front() != ' ';
}

// The same for a text of which the caller knows whether it holds an ESC;
// inline, as most lines hold none.
inline std::string_view StripColourCodesView(std::string_view text, bool holds_escape,
                                             std::string& scratch) {
  return holds_escape ? StripEscapedColourCodesView(text, scratch) : text;
}

}  // namespace vesk
