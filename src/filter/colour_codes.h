// Removal of the short ANSI colour sequences the game sends: ESC "[", one or
// two characters, "m".
#pragma once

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

// Whether `text` without its short colour sequences starts with a character
// other than a blank; only the sequences in front of that character are
// looked at.
bool PlainStartsVisible(std::string_view text);

// The same for a text of which the caller knows whether it holds an ESC;
// inline, as most lines hold none.
inline std::string_view StripColourCodesView(std::string_view text, bool holds_escape,
                                             std::string& scratch) {
  return holds_escape ? StripEscapedColourCodesView(text, scratch) : text;
}

}  // namespace vesk
