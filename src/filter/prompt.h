// Recognition of the game's prompts at the start of a line or of the
// unfinished rest of the text: status prompts, the pager prompt, the short
// prompts, bare-return marks and the passphrase prompts. Pure functions.
#pragma once

#include <cstddef>
#include <string_view>

namespace vesk {

// The number of characters of the prompt that `text` begins with; 0 when it
// begins with none.
std::size_t PromptLength(std::string_view text);

// The same for a text of which the caller knows whether it holds the bare
// return pair CR NUL; without one, the bare-return rule cannot apply.
std::size_t PromptLength(std::string_view text, bool holds_bare_return);

// Whether `text` begins with one of the game's status markers.
bool StartsWithStatusPrompt(std::string_view text);

// The position (from 1) where the earliest bare-return mark of `text` ends,
// or 0: the mark's third character for CR NUL followed by one of " -=+*",
// the NUL for CR NUL CR.
std::size_t BareReturnMarkEnd(std::string_view text);

}  // namespace vesk
