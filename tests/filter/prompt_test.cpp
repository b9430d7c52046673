/*
 * Pins down how many characters at the start of a text form a prompt, with 0 for none. Tables give
 * chosen texts and their lengths; other tests compare the filter's functions with slow ones
 * written here, which apply the rules one after another. IsCanonicalTheLongWay serves
 * StartsWithStatusTheLongWay, and that serves PromptLengthTheLongWay, so a changed rule has to be
 * changed here and in the tables as well as in the filter.
 */
#include "filter/prompt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/test_random.h"

namespace vesk {
namespace {

using namespace std::string_literals;

// Lengths count every character, the zero byte and the closing blank included. "* HP:Hurt > You
// hit it." has its first " > " at index 9, so its length is 9 + 3 = 12.
struct PromptCase {
  std::string text;
  std::size_t length;
};

void PrintTo(const PromptCase& c, std::ostream* out) { *out << testing::PrintToString(c.text); }

class PromptLengthTest : public testing::TestWithParam<PromptCase> {};

TEST_P(PromptLengthTest, MeasuresThePromptAtTheStart) {
  EXPECT_EQ(PromptLength(GetParam().text), GetParam().length);
}

// These are 41 characters; with a one-letter marker in front the prompt is 42 long. The text
// begins with a blank, so marker and pager together also start like a status prompt, but it holds
// no " > " and needs a rule of its own.
const std::string kPager = " Press <Return> to continue, q to quit *>";

INSTANTIATE_TEST_SUITE_P(
    Cases, PromptLengthTest,
    testing::Values(
        // Status prompts end after the space that follows the first " > ".
        PromptCase{"* HP:Healthy MV:Fresh > ", 24}, PromptCase{"* HP:Hurt > You hit it.", 12},
        PromptCase{"o HP:Hurt > ", 12}, PromptCase{"S x > ", 6}, PromptCase{"R x > ", 6},
        PromptCase{" HP:10 > ", 9}, PromptCase{" R:1 > ", 7}, PromptCase{" S:2 > ", 7},
        PromptCase{" SP:3 > ", 8}, PromptCase{" DP:4 > ", 8}, PromptCase{" MV:5 > ", 8},
        PromptCase{" > ", 3}, PromptCase{" > more", 3}, PromptCase{"I51 HP:ok > ", 12},
        // A status marker without " > " is no prompt.
        PromptCase{"* HP:Healthy", 0}, PromptCase{"* a >b", 0},
        // The pager prompt after each one-letter marker, whatever follows.
        PromptCase{"*" + kPager, 42}, PromptCase{"o" + kPager + " > x", 42},
        PromptCase{"S" + kPager, 42}, PromptCase{"R" + kPager + "tail", 42},
        PromptCase{"*" + kPager.substr(0, 40), 0},
        // The number rule of the "I" marker.
        PromptCase{"I051 x > ", 0}, PromptCase{"I5a x > ", 0}, PromptCase{"I x > ", 0},
        PromptCase{"I-0 x > ", 0}, PromptCase{"I0 x > ", 7}, PromptCase{"I-5 x > ", 8},
        PromptCase{"I0.5 x > ", 9}, PromptCase{"I.5 x > ", 0}, PromptCase{"I1e+20 x > ", 11},
        PromptCase{"I1e20 x > ", 0}, PromptCase{"I1e999 x > ", 0},
        PromptCase{"I123456789012345 > ", 19}, PromptCase{"I1234567890123456 > ", 0},
        PromptCase{"I5 without the end", 0}, PromptCase{"I5", 0},
        // Short prompts.
        PromptCase{"> ", 2}, PromptCase{"] rest", 2}, PromptCase{">x", 0}, PromptCase{"]", 0},
        // Bare-return marks: the earliest one ends the prompt.
        PromptCase{"Pick\r\0-"s, 7}, PromptCase{"x\r\0 y"s, 4}, PromptCase{"x\r\0=y"s, 4},
        PromptCase{"x\r\0+"s, 4}, PromptCase{"x\r\0*"s, 4}, PromptCase{"ab\r\0\r"s, 4},
        PromptCase{"x\r\0a"s, 0}, PromptCase{"x\r\0a\r\0*"s, 7}, PromptCase{"a -=+*", 0},
        PromptCase{"a\r\0\r\r\0-"s, 3},
        // Passphrase prompts only as the whole text.
        PromptCase{"\xFF\xFB\x01 Enter a new passphrase: ", 28},
        PromptCase{" Enter a new passphrase: ", 0},
        PromptCase{"\xFF\xFB\x01 Enter a new passphrase: x", 0},
        PromptCase{"Please retype passphrase: ", 26}, PromptCase{"Please retype passphrase:", 0},
        PromptCase{"", 0}, PromptCase{"A room.", 0}));

// The result is the index just behind the mark. In the last text the first pair is followed by "x"
// and does not count; the second pair stands at 3 and its blank at 5, so the end is 6.
TEST(BareReturnMarkEndTest, NeedsTheBareReturnPair) {
  EXPECT_EQ(BareReturnMarkEnd("a - b = c"), 0u);
  EXPECT_EQ(BareReturnMarkEnd("a\r\0"s), 0u);
  EXPECT_EQ(BareReturnMarkEnd("\r\0\r"s), 2u);
  EXPECT_EQ(BareReturnMarkEnd("\r\0x\r\0 "s), 6u);
}

// The end of the earliest bare-return mark as the rule reads: each of the
// six marks looked for by its first place in the whole text.
std::size_t BareReturnMarkEndMarkByMark(const std::string& text) {
  if (text.find("\r\0"s) == std::string::npos) return 0;
  std::size_t result = 0;
  // The s suffix keeps the zero byte, at which a plain literal turned into a string would end.
  for (const std::string& mark : {"\r\0 "s, "\r\0-"s, "\r\0="s, "\r\0+"s, "\r\0*"s, "\r\0\r"s}) {
    const std::size_t found = text.find(mark);
    if (found == std::string::npos) continue;
    // A CR behind the pair makes it a mark but stays outside the prompt.
    const std::size_t end = mark.back() == '\r' ? found + 2 : found + 3;
    // 0 can stand for nothing found yet, as a real end is at least 2. Marks start at least two
    // characters apart, so the smallest end belongs to the earliest one.
    result = result == 0 ? end : std::min(result, end);
  }
  return result;
}

TEST(BareReturnMarkEndTest, AgreesWithTheSixMarksLookedForOneByOne) {
  const std::vector<std::string> pieces = {"\r\0"s, "\r", "\0"s, " ", "-",
                                           "=",     "+",  "*",   "x", "\r\0\r"s};
  TestRandom random(99);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const std::size_t count = random.Next() % 9;
    for (std::size_t i = 0; i < count; ++i) text += pieces[random.Next() % pieces.size()];
    ASSERT_EQ(BareReturnMarkEnd(text), BareReturnMarkEndMarkByMark(text))
        << testing::PrintToString(text);
  }
}

TEST(StartsWithStatusPromptTest, KnowsEveryMarker) {
  // The marker alone is enough here, even where PromptLength gives 0 because no " > " follows.
  for (const char* marker :
       {"* ", "o ", "S ", "R ", " HP:", " R:", " S:", " SP:", " DP:", " MV:", " > ", "I51 "}) {
    EXPECT_TRUE(StartsWithStatusPrompt(marker)) << marker;
  }
  for (const char* text : {"*x", "HP:", " HP", "I051 ", "I ", "", "x > "}) {
    EXPECT_FALSE(StartsWithStatusPrompt(text)) << text;
  }
}

// The rules for a prompt taken word by word, without the shortcuts.
bool IsCanonicalTheLongWay(const std::string& span) {
  // Reads the longest number at the start of the span, writes it out again and compares that with
  // the whole span. Leftover characters ("5a") and other spellings ("051", written "51") are
  // turned down this way.
  std::size_t i = 0;
  if (i < span.size() && (span[i] == '+' || span[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < span.size() && std::isdigit(static_cast<unsigned char>(span[i]))) ++i, ++digits;
  if (i < span.size() && span[i] == '.') {
    ++i;
    while (i < span.size() && std::isdigit(static_cast<unsigned char>(span[i]))) ++i, ++digits;
  }
  // Without a digit the value is 0, written "0", which no such span can equal; the empty span is
  // refused this way too.
  if (digits == 0) i = 0;
  // An exponent counts only with a digit in it: "5e" is read as 5, written "5" and so refused.
  if (digits > 0 && i < span.size() && (span[i] == 'e' || span[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < span.size() && (span[j] == '+' || span[j] == '-')) ++j;
    if (j < span.size() && std::isdigit(static_cast<unsigned char>(span[j]))) {
      while (j < span.size() && std::isdigit(static_cast<unsigned char>(span[j]))) ++j;
      i = j;
    }
  }
  double value = i == 0 ? 0.0 : std::strtod(span.substr(0, i).c_str(), nullptr);
  // Minus zero compares equal to 0.0 and is replaced by it; written as "-0" it would let "I-0 "
  // pass.
  if (value == 0.0) value = 0.0;
  char written[64];
  // With fifteen significant digits 1e+20 comes back as it was and 1e20 does not, while
  // 1234567890123456 turns into 1.23456789012346e+15. 1e999 overflows to infinity, which is
  // written as a word.
  std::snprintf(written, sizeof written, "%.15g", value);
  return span == written;
}

bool StartsWithStatusTheLongWay(const std::string& text) {
  for (const char* marker :
       {"* ", "o ", "S ", "R ", " HP:", " R:", " S:", " SP:", " DP:", " MV:", " > "}) {
    if (text.rfind(marker, 0) == 0) return true;
  }
  if (text.empty() || text[0] != 'I') return false;
  const std::size_t space = text.find(' ');
  // The number is what stands between the "I" and the first blank: "I51 HP:ok > " gives "51".
  return space != std::string::npos && space >= 1 &&
         IsCanonicalTheLongWay(text.substr(1, space - 1));
}

std::size_t PromptLengthTheLongWay(const std::string& text) {
  if (StartsWithStatusTheLongWay(text)) {
    // This must come before the search for " > ": a marker and pager followed by " > x" are 42
    // long, not 45. A status start means the text is not empty, so substr(1, 41) cannot throw.
    if (text.substr(1, 41) == kPager) return 42;
    const std::size_t p = text.find(" > ");
    // A status start settles the matter: without " > " the answer is 0 and the rules below are not
    // tried.
    return p == std::string::npos ? 0 : p + 3;
  }
  if (text.rfind("> ", 0) == 0 || text.rfind("] ", 0) == 0) return 2;
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    if (text[i] != '\r' || text[i + 1] != '\0') continue;
    if (std::string(" -=+*").find(text[i + 2]) != std::string::npos) return i + 3;
    if (text[i + 2] == '\r') return i + 2;
  }
  if (text == "\xFF\xFB\x01 Enter a new passphrase: " || text == "Please retype passphrase: ") {
    return text.size();
  }
  return 0;
}

TEST(PromptLengthTest, AgreesWithTheLongWayOnRandomTexts) {
  const std::vector<std::string> pieces = {"* ",
                                           "o ",
                                           "S ",
                                           "R ",
                                           " HP:",
                                           " R:",
                                           " S:",
                                           " SP:",
                                           " DP:",
                                           " MV:",
                                           " > ",
                                           ">",
                                           " ",
                                           "I",
                                           "5",
                                           "-",
                                           "0",
                                           ".",
                                           "e",
                                           "+",
                                           "x",
                                           "\r\0"s,
                                           "\r\0-"s,
                                           "\r",
                                           "\0"s,
                                           "] ",
                                           "> ",
                                           "*",
                                           "P",
                                           kPager,
                                           "Please retype passphrase: ",
                                           "\xFF\xFB\x01 Enter a new passphrase: "};
  TestRandom random(4242);
  for (int round = 0; round < 30000; ++round) {
    std::string text;
    const std::size_t count = random.Next() % 7;
    for (std::size_t i = 0; i < count; ++i) text += pieces[random.Next() % pieces.size()];
    const std::size_t expected = PromptLengthTheLongWay(text);
    ASSERT_EQ(PromptLength(text), expected) << testing::PrintToString(text);
    // False is passed only when the text has no such pair. That is what a caller must keep to, as
    // a wrong false is not tried here.
    const bool holds_bare_return = text.find("\r\0"s) != std::string::npos;
    ASSERT_EQ(PromptLength(text, holds_bare_return), expected) << testing::PrintToString(text);
    // Not knowing whether a bare return stands in the text is always safe.
    ASSERT_EQ(PromptLength(text, true), expected) << testing::PrintToString(text);
    ASSERT_EQ(StartsWithStatusPrompt(text), StartsWithStatusTheLongWay(text))
        << testing::PrintToString(text);
  }
}

// A status prompt's " > " at every place of texts of many lengths, behind
// ">" and blanks that are not one, so that the search meets it in each part
// of a block of 16 and in the text's last characters.
TEST(PromptLengthTest, FindsTheEndOfAStatusPromptAtEveryPlace) {
  // The longest text spans more than four blocks of 16. Sizes 2 and 3 have no room for a place and
  // check nothing.
  for (std::size_t size = 2; size <= 70; ++size) {
    for (std::size_t place = 2; place + 1 < size; ++place) {
      for (const char decoy : {'x', '>', ' '}) {
        std::string text(size, decoy);
        text[0] = '*';
        text[1] = ' ';
        for (std::size_t i = 3; i + 1 < place; i += 3) text[i] = 'x';  // no " > " in front
        // The ">" lands at place with a blank on either side, and the loop's bound keeps the
        // second blank inside the text. At place 2 the first blank falls on text[1], where the
        // marker needs one anyway.
        text.replace(place - 1, 3, " > ");
        ASSERT_EQ(PromptLength(text), PromptLengthTheLongWay(text)) << testing::PrintToString(text);
      }
    }
  }
}

// Every pair of first characters, followed by each text that completes a
// prompt of some kind: the pair alone must not turn away any prompt.
TEST(PromptLengthTest, TheFirstTwoCharactersTurnAwayNoPrompt) {
  // The tails fit pairs such as " H", " M", "* " and "Pl": " H" and "P: > " make " HP: > ", length
  // 7. A CR and a zero byte in front of " > " give a bare-return mark of length 3.
  const std::vector<std::string> tails = {"",
                                          " > ",
                                          "P: > ",
                                          ": > ",
                                          "V: > ",
                                          "5 > ",
                                          kPager.substr(1),
                                          "ease retype passphrase: ",
                                          "\x01 Enter a new passphrase: "};
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      for (const std::string& tail : tails) {
        const std::string text =
            std::string{static_cast<char>(first), static_cast<char>(second)} + tail;
        const std::size_t expected = PromptLengthTheLongWay(text);
        const bool holds_bare_return = text.find("\r\0"s) != std::string::npos;
        ASSERT_EQ(PromptLength(text, holds_bare_return), expected) << testing::PrintToString(text);
        ASSERT_EQ(PromptLength(text, true), expected) << testing::PrintToString(text);
      }
    }
  }
}

}  // namespace
}  // namespace vesk
