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

// Whether a prompt other than a bare-return mark may start with the
// characters `first` and `second`: most lines start otherwise, and are told
// apart by these two alone.
constexpr bool MayStartPromptByCase(char first, char second) {
  switch (first) {
    case '*':
    case 'o':
    case 'S':
    case 'R':  // status markers
    case '>':
    case ']':  // short prompts
      return second == ' ';
    case ' ':  // " HP:", " R:", " S:", " SP:", " DP:", " MV:" and " > "
      return second == 'H' || second == 'R' || second == 'S' || second == 'D' || second == 'M' ||
             second == '>';
    case 'I':  // the level, written as a number: a digit or a minus first
      return (second >= '0' && second <= '9') || second == '-';
    case 'P':  // "Please retype passphrase: "
      return second == 'l';
    case '\xFF':  // the new passphrase prompt, which starts with a telnet command
      return second == '\xFB';
    default:
      return false;
  }
}

namespace prompt_detail {

// MayStartPromptByCase for every pair of characters, so that a line's start
// is judged with a look-up or two instead of a chain of comparisons: the
// first character picks a row of second characters, row 0 (all false) for
// the many that start no prompt.
struct PromptStartTable {
  // The first characters of MayStartPromptByCase.
  static constexpr std::string_view kFirsts = "*oSR>] IP\xFF";
  unsigned char row[256] = {};
  bool follows[kFirsts.size() + 1][256] = {};
  constexpr PromptStartTable() {
    for (std::size_t first = 0; first < kFirsts.size(); ++first) {
      row[static_cast<unsigned char>(kFirsts[first])] = static_cast<unsigned char>(first + 1);
      for (int second = 0; second < 256; ++second) {
        follows[first + 1][second] =
            MayStartPromptByCase(kFirsts[first], static_cast<char>(second));
      }
    }
  }
};
inline constexpr PromptStartTable kPromptStarts;

}  // namespace prompt_detail

// Whether any prompt other than a bare-return mark starts with `first`: the
// look-up that each line passes.
constexpr bool MayStartPrompt(char first) {
  return prompt_detail::kPromptStarts.row[static_cast<unsigned char>(first)] != 0;
}

constexpr bool MayStartPrompt(char first, char second) {
  using prompt_detail::kPromptStarts;
  const unsigned char row = kPromptStarts.row[static_cast<unsigned char>(first)];
  return row != 0 && kPromptStarts.follows[row][static_cast<unsigned char>(second)];
}

// The part of PromptLength that looks further than the first characters.
std::size_t PromptLengthSlow(std::string_view text, bool holds_bare_return);

// The same for a text of which the caller knows whether it may hold the
// bare return pair CR NUL: false promises that it holds none, so that the
// bare-return rule cannot apply; true is always right, at the cost of a
// search for a bare-return mark when no other prompt starts the text.
inline std::size_t PromptLength(std::string_view text, bool holds_bare_return) {
  if (text.empty()) return 0;
  if (!holds_bare_return) {
    // Most lines start with a character that starts no prompt, and most of
    // the others are told apart by their second character.
    if (!MayStartPrompt(text[0])) return 0;
    return text.size() >= 2 && MayStartPrompt(text[0], text[1]) ? PromptLengthSlow(text, false) : 0;
  }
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
