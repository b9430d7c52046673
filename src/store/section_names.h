// How a profile's name is written between the brackets of its [section] line:
// as it is, except for the few characters that cannot stand there, which are
// written as "%" and two hex digits ("[%20Mage]" for " Mage").
#pragma once

#include <string>
#include <string_view>

namespace vesk {

// The text between the brackets for `name` (not empty). Escaped are: a line
// end or other control character except the tab, anywhere; a space or tab at
// either end (the line is trimmed); "]" anywhere; ";" or "#" at the start;
// and "%" where two hex digits follow it, so that "%41" is "%2541".
// Everything else, non-ASCII letters included, stands for itself.
std::string SectionText(std::string_view name);

// The name that the trimmed text between the brackets stands for: "%" and
// two hex digits (either case) is the character of that code; any other
// character, a "%" without two hex digits after it included, is itself.
std::string NameOfSectionText(std::string_view text);

}  // namespace vesk
