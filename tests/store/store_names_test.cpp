// The spelling of section and key names in the settings file.
#include "store/store_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

// A byte that can't stand plain becomes '_' and two upper-case hex digits. The '_' itself is
// escaped too, so "a_2Fb" turns into "a_5F2Fb" and can't be mistaken for "a/b", and a lone '_' is
// free to mean the empty name. "General" in any case gets its first letter escaped; "Generals"
// does not.
TEST(StoreNamesTest, EncodesEveryNameToItsOwnPlainSpelling) {
  struct Case {
    std::string name;
    std::string encoded;
  };
  const std::vector<Case> cases = {
      {"Default", "Default"},
      {"My Char", "My_20Char"},
      {"a/b", "a_2Fb"},
      {"a\\b", "a_5Cb"},
      {"General", "_47eneral"},
      {"general", "_67eneral"},
      {"GENERAL", "_47ENERAL"},
      {"Generals", "Generals"},
      {"%41", "_2541"},
      {"[x]", "_5Bx_5D"},
      {"a_2Fb", "a_5F2Fb"},
      {"", "_"},
      {"_", "_5F"},
      {"Zo\xEB", "Zo_EB"},
      {" x ", "_20x_20"},
      {"v1.3-b", "v1.3-b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EncodeStoreName(c.name), c.encoded);
    EXPECT_EQ(DecodeStoreName(c.encoded), c.name);
  }
}

TEST(StoreNamesTest, EveryByteRoundTrips) {
  for (int byte = 0; byte < 256; ++byte) {
    // The count constructor keeps a zero byte, and the letters around it keep the byte off the
    // ends.
    const std::string name = "x" + std::string(1, static_cast<char>(byte)) + "y";
    EXPECT_EQ(DecodeStoreName(EncodeStoreName(name)), name) << byte;
  }
}

// Decoding is strict, so that a name has one spelling: "a_2f" fails for its lower-case digit,
// "_41" for escaping a letter that stands plain.
TEST(StoreNamesTest, RejectsSpellingsItDoesNotWrite) {
  for (const char* encoded : {"a b", "a_2", "a_zz", "a_2f", "__", "a%41", "a/b", "_41"}) {
    SCOPED_TRACE(encoded);
    EXPECT_EQ(DecodeStoreName(encoded), std::nullopt);
  }
  // The one spelling of "general" is the escaped one.
  EXPECT_EQ(DecodeStoreName("general"), std::nullopt);
}

}  // namespace
}  // namespace vesk
