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

// Whether a prompt other than a bare-return mark may start with `c`: most
// lines start otherwise, and are told apart by their first character alone.
constexpr bool MayStartPromptByCase(char c) {
  switch (c) {
    case '*':
    case 'o':
    case 'S':
    case 'R':
    case ' ':
    case 'I':  // status markers
    case '>':
    case ']':  // short prompts
    case '\xFF':
    case 'P':  // passphrase prompts
      return true;
    default:
      return false;
  }
}

namespace prompt_detail {

// MayStartPromptByCase for every character, so that a line's first
// character is judged with one look-up instead of a chain of comparisons.
struct PromptStartTable {
  bool may_start[256] = {};
  constexpr PromptStartTable() {
    for (int c = 0; c < 256; ++c) may_start[c] = MayStartPromptByCase(static_cast<char>(c));
  }
};
inline constexpr PromptStartTable kPromptStarts;

}  // namespace prompt_detail

constexpr bool MayStartPrompt(char c) {
  return prompt_detail::kPromptStarts.may_start[static_cast<unsigned char>(c)];
}

// The part of PromptLength that looks further than the first character.
std::size_t PromptLengthSlow(std::string_view text, bool holds_bare_return);

// The same for a text of which the caller knows whether it may hold the
// bare return pair CR NUL: false promises that it holds none, so that the
// bare-return rule cannot apply; true is always right, at the cost of a
// search for a bare-return mark when no other prompt starts the text.
inline std::size_t PromptLength(std::string_view text, bool holds_bare_return) {
  if (text.empty() || (!holds_bare_return && !MayStartPrompt(text.front()))) return 0;
  // A text that starts with a bare-return mark, as each prompt of a flood of
  // bare returns does, starts with no other prompt.
  if (text.size() >= 3 && text[0] == '\r' && text[1] == '\0') {
    switch (text[2]) {
      case ' ':
      case '-':
      case '=':
      case '+':
      case '*':
        return 3;
      case '\r':
        return 2;
      default:
        break;
    }
  }
  return PromptLengthSlow(text, holds_bare_return);
}

// Whether `text` begins with one of the game's status markers.
bool StartsWithStatusPrompt(std::string_view text);

// The position (from 1) where the earliest bare-return mark of `text` ends,
// or 0: the mark's third character for CR NUL followed by one of " -=+*",
// the NUL for CR NUL CR.
std::size_t BareReturnMarkEnd(std::string_view text);

}  // namespace vesk
