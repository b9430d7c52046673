// Profile names between the brackets of their section line.
#include "store/section_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

// Checks each row in both directions, so one table fixes writer and reader. A blank or tab is
// escaped only at the ends of a name, ';' and '#' only in front, but ']' and line breaks anywhere.
// A '%' is escaped only when two hex digits follow: "%41" becomes "%2541", or it would read back
// as "A", while "100%" and "%zz" stay.
TEST(SectionNamesTest, NamesStandAsTheyAreButForWhatCannotStandBetweenBrackets) {
  struct Case {
    std::string name;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"Default", "Default"},
      {"Mage Two", "Mage Two"},
      {"a/b", "a/b"},
      {"a\\b", "a\\b"},
      {"General", "General"},
      {"[x]", "[x%5D"},
      {"Ma]ge", "Ma%5Dge"},
      {" lead", "%20lead"},
      {"trail ", "trail%20"},
      {"\t", "%09"},
      {"in side", "in side"},
      {"tab\tin", "tab\tin"},
      {";x", "%3Bx"},
      {"#x", "%23x"},
      {"x;#", "x;#"},
      {"line\nend", "line%0Aend"},
      {"cr\r", "cr%0D"},
      {"%41", "%2541"},
      {"100%", "100%"},
      {"%4", "%4"},
      {"%zz", "%zz"},
      {"%]", "%%5D"},
      {"=", "="},
      {"\xC6r\xF8 M\xFCller", "\xC6r\xF8 M\xFCller"},
      {"_C6r_F8_20M_FCller", "_C6r_F8_20M_FCller"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SectionText(c.name), c.text);
    EXPECT_EQ(NameOfSectionText(c.text), c.name);
  }
}

// The reader also takes lower-case digits; a '%' with one digit after it is plain text.
TEST(SectionNamesTest, HandWrittenEscapesReadInEitherCase) {
  EXPECT_EQ(NameOfSectionText("%5d%5D"), "]]");
  EXPECT_EQ(NameOfSectionText("a%2"), "a%2");
}

}  // namespace
}  // namespace vesk
