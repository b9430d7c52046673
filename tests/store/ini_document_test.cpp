// The settings file read as a person writes it, and edited so that every
// line not changed stays as it was.
#include "store/ini_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

// One lookup and its answer. The edit test uses the same type for its calls of Set, where the
// value must be present because it is dereferenced.
struct Expected {
  std::string section;
  std::string key;
  // Without a value the key must be absent, which is not the same as a key that is present with an
  // empty text.
  std::optional<std::string> value;
};

// Parses each small file, requires that it gives no problem, and looks up the listed keys. Texts
// come back with one byte per character: the two bytes C3 86 in a file are found as C6, while a
// line holding a lone EB is not valid UTF-8 and is taken as Latin-1, so EB stays EB.
TEST(IniDocumentTest, HandWrittenFilesReadAsWritten) {
  struct Case {
    std::string name;
    std::string file;
    std::vector<Expected> expected;
  };
  // A section name runs to the last "]" of its line, so [Ma]ge] names Ma]ge and [[x]] names [x].
  // Percent escapes are decoded, so [%20Mage%5D] is found as " Mage]" and no longer under its
  // written form. One pair of quotes is taken off a value only when it encloses the whole value:
  // a"b" stays as it is.
  const std::vector<Case> cases = {
      {"Windows paths are literal",
       "[Default]\nLogToDirectory=C:\\logs\\mud\nTellGag=1\n",
       {{"Default", "LogToDirectory", "C:\\logs\\mud"}, {"Default", "TellGag", "1"}}},
      {"a trailing backslash joins nothing",
       "[Default]\nLogToDirectory=C:\\logs\\\nTellGag=1\n",
       {{"Default", "LogToDirectory", "C:\\logs\\"}, {"Default", "TellGag", "1"}}},
      {"an unended quote is a character",
       "[Default]\nTellGag=\"1\nSayGag=1\n",
       {{"Default", "TellGag", "\"1"}, {"Default", "SayGag", "1"}}},
      {"quotes around a value keep its spaces",
       "[Default]\nTimeStampFormat=\"hh:nn: \"\nLogToFilename=\"\"\n",
       {{"Default", "TimeStampFormat", "hh:nn: "}, {"Default", "LogToFilename", ""}}},
      {"quotes inside a value are characters",
       "[Default]\nLogToFilename=say \"hi\"\nLogToDirectory=a\"b\"\n",
       {{"Default", "LogToFilename", "say \"hi\""}, {"Default", "LogToDirectory", "a\"b\""}}},
      {"comments with ; and #, blank lines",
       "; my settings\n# more\n\n[Default]\n  ; indented\nTellGag=1 ; not a comment\n\n",
       {{"Default", "TellGag", "1 ; not a comment"}}},
      {"odd spacing is trimmed",
       "  [ Mage Two ]  \n\t TellGag \t=\t 1 \t\nSayGag=\n",
       {{"Mage Two", "TellGag", "1"}, {"Mage Two", "SayGag", ""}}},
      {"= in a value",
       "[Default]\nLogToFilename=a=b==c\n",
       {{"Default", "LogToFilename", "a=b==c"}}},
      {"CR LF line ends",
       "[Default]\r\nTellGag=1\r\nLogToDirectory=C:\\\r\n",
       {{"Default", "TellGag", "1"}, {"Default", "LogToDirectory", "C:\\"}}},
      {"a last line without its line end", "[Default]\nTellGag=1", {{"Default", "TellGag", "1"}}},
      {"UTF-8 names and values",
       "[\xC3\x86r\xC3\xB8 M\xC3\xBCller]\nLogToFilename=d\xC3\xA9j\xC3\xA0\n",
       {{"\xC6r\xF8 M\xFCller", "LogToFilename", "d\xE9j\xE0"}}},
      {"Latin-1 lines",
       "[Zo\xEB]\nLogToFilename=d\xE9j\xE0\n",
       {{"Zo\xEB", "LogToFilename", "d\xE9j\xE0"}}},
      {"a byte order mark", "\xEF\xBB\xBF[Default]\nTellGag=1\n", {{"Default", "TellGag", "1"}}},
      {"names are exact, in case too",
       "[Mage]\nTellGag=1\n[mage]\nTellGag=0\n",
       {{"Mage", "TellGag", "1"}, {"mage", "TellGag", "0"}, {"Mage", "tellgag", std::nullopt}}},
      {"the last of a key given twice counts",
       "[Default]\nTellGag=1\n[Mage]\nTellGag=1\n[Default]\nTellGag=0\n",
       {{"Default", "TellGag", "0"}, {"Mage", "TellGag", "1"}}},
      {"a \"]\" inside a hand-written name",
       "[Ma]ge]\nTellGag=1\n[[x]]\nSayGag=1\n",
       {{"Ma]ge", "TellGag", "1"}, {"[x]", "SayGag", "1"}, {"Ma", "TellGag", std::nullopt}}},
      {"an escaped name",
       "[%20Mage%5D]\nTellGag=1\n",
       {{" Mage]", "TellGag", "1"}, {"%20Mage%5D", "TellGag", std::nullopt}}},
      {"unknown keys are read like any other",
       "[Default]\nMyOwnKey=x\n",
       {{"Default", "MyOwnKey", "x"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IniDocument document = IniDocument::Parse(c.file);
    // The message is built only when the expectation fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(document.problems().empty()) << document.problems().front().what;
    for (const Expected& e : c.expected) {
      EXPECT_EQ(document.Find(e.section, e.key), e.value) << e.section << " " << e.key;
    }
  }
}

// Puts one bad line at a time among good ones and checks its number, its message and what becomes
// of the settings around it.
TEST(IniDocumentTest, EveryKindOfUnreadableLineIsFoundWithItsNumber) {
  struct Case {
    std::string line;
    std::string what;
    bool section_line;  // then what follows belongs to no section known
  };
  const std::vector<Case> cases = {
      {"[Broken", "a [section] line that does not end with \"]\"", true},
      {"[", "a [section] line that does not end with \"]\"", true},
      {"[Broken] x", "a [section] line that does not end with \"]\"", true},
      {"[]", "a [section] line without a name", true},
      {"[  ]", "a [section] line without a name", true},
      {"no equals sign", "neither a comment, a [section] line nor a KEY=VALUE line", false},
      {"=1", "a setting without a name in front of its \"=\"", false},
      {"  = 1", "a setting without a name in front of its \"=\"", false},
      {"LogToFilename=\xE2\x82\xAC", "a character above U+00FF, which the settings cannot hold",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const IniDocument document =
        IniDocument::Parse("; first\n[Default]\nTellGag=1\n" + c.line + "\r\nSayGag=1\n");
    // An ASSERT, because the lines below index the list and would read past its end if it were
    // empty.
    ASSERT_EQ(document.problems().size(), 1u);
    EXPECT_EQ(document.problems()[0].line, 4u);
    EXPECT_EQ(document.problems()[0].what, c.what);
    EXPECT_EQ(document.Find("Default", "TellGag"), std::optional<std::string>("1"));
    // After a broken section line nobody can tell where SayGag belongs, so it must not be filed
    // under Default. It is passed over without a problem of its own, as the count of one above
    // shows. After another kind of bad line the section goes on and SayGag is found.
    EXPECT_EQ(document.Find("Default", "SayGag"),
              c.section_line ? std::nullopt : std::optional<std::string>("1"));
  }
  const IniDocument before_any_section = IniDocument::Parse("\n# x\nTellGag=1\n[Default]\n");
  ASSERT_EQ(before_any_section.problems().size(), 1u);
  EXPECT_EQ(before_any_section.problems()[0].line, 3u);
  EXPECT_EQ(before_any_section.problems()[0].what,
            "a setting in front of the first [section] line");
}

// Applies the calls of Set in order and compares the whole text byte for byte, so that a change to
// an untouched line shows as well.
TEST(IniDocumentTest, EditsChangeOnlyTheirLinesAndAppendInOrder) {
  struct Case {
    std::string name;
    std::string before;
    std::vector<Expected> sets;
    std::string after;
  };
  // A changed line keeps what stands in front of its value and loses the spaces behind it:
  // "TellGag = 0   " becomes "TellGag = 1". A value with a space at an end is put in quotes, and
  // so is one already enclosed in them: "x" is written as ""x"", from which reading takes one pair
  // off again. Of a key given twice the last is changed, because that is the one Find returns. A
  // new section is written in UTF-8, with the outer space and the "]" of " x]" escaped.
  const std::vector<Case> cases = {
      {"a value in place, comments, blank lines and unknown keys kept",
       "; mine\n\n[Default]\n# the gag\nTellGag = 0   \nMyOwnKey=x\n\n[Mage]\nSayGag=1\n",
       {{"Default", "TellGag", "1"}},
       "; mine\n\n[Default]\n# the gag\nTellGag = 1\nMyOwnKey=x\n\n[Mage]\nSayGag=1\n"},
      {"a new key after the section's last setting, not after its trailing comment",
       "[Default]\nTellGag=1\n\n; about Mage\n[Mage]\nSayGag=1\n",
       {{"Default", "SayGag", "0"}, {"Default", "YellGag", "1"}},
       "[Default]\nTellGag=1\nSayGag=0\nYellGag=1\n\n; about Mage\n[Mage]\nSayGag=1\n"},
      {"new sections at the end, after a blank line",
       "[Default]\nTellGag=1",
       {{"Zo\xEB", "TellGag", "1"}, {" x]", "ChatGag", "0"}},
       "[Default]\nTellGag=1\n\n[Zo\xC3\xAB]\nTellGag=1\n\n[%20x%5D]\nChatGag=0\n"},
      {"the file's CR LF kept for new lines",
       "[Default]\r\nTellGag=1\r\n",
       {{"Default", "TellGag", "0"}, {"Mage", "SayGag", "1"}},
       "[Default]\r\nTellGag=0\r\n\r\n[Mage]\r\nSayGag=1\r\n"},
      {"values that need quotes get them",
       "[Default]\nTimeStampFormat=c\n",
       {{"Default", "TimeStampFormat", "hh:nn: "}, {"Default", "LogToFilename", "\"x\""}},
       "[Default]\nTimeStampFormat=\"hh:nn: \"\nLogToFilename=\"\"x\"\"\n"},
      {"a Latin-1 line that changes becomes UTF-8; the others stay",
       "[Zo\xEB]\nLogToFilename=d\xE9j\xE0\nLogToDirectory=\xE9\n",
       {{"Zo\xEB", "LogToFilename", "\xE9t\xE9"}},
       "[Zo\xEB]\nLogToFilename=\xC3\xA9t\xC3\xA9\nLogToDirectory=\xE9\n"},
      {"the byte order mark stays",
       "\xEF\xBB\xBF[Default]\nTellGag=1\n",
       {{"Default", "TellGag", "0"}},
       "\xEF\xBB\xBF[Default]\nTellGag=0\n"},
      {"the key that counts is changed",
       "[Default]\nTellGag=1\nTellGag=1\n",
       {{"Default", "TellGag", "0"}},
       "[Default]\nTellGag=1\nTellGag=0\n"},
      {"an empty file", "", {{"Default", "TellGag", "1"}}, "[Default]\nTellGag=1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IniDocument document = IniDocument::Parse(c.before);
    for (const Expected& set : c.sets) {
      // True means that the text was changed; each value set in the table differs from what the
      // file held.
      EXPECT_TRUE(document.Set(set.section, set.key, *set.value));
    }
    EXPECT_EQ(document.Bytes(), c.after);
    // The bytes alone show the layout. Parsing them again shows that the quoting and escaping used
    // for writing are undone by reading.
    const IniDocument reread = IniDocument::Parse(document.Bytes());
    EXPECT_TRUE(reread.problems().empty());
    for (const Expected& set : c.sets) {
      EXPECT_EQ(reread.Find(set.section, set.key), set.value) << set.key;
    }
  }
}

// SettingsOf returns each entry with its line number, including both entries of a key given twice,
// where Find would return only the last.
TEST(IniDocumentTest, ASectionsSettingsComeInTheFilesOrderWithTheirLines) {
  const IniDocument document = IniDocument::Parse(
      "\xEF\xBB\xBF[korvath]\ngame = k.example:4000\n; note\n[other]\ngame=o:1\n"
      "[korvath]\nprofile=Mage\ngame=k2:23\n[broken\nprofile=lost\n");
  // A section that occurs twice is listed once, at the place where it first appears.
  EXPECT_EQ(document.SectionNames(), (std::vector<std::string>{"korvath", "other"}));
  const std::vector<IniSetting> settings = document.SettingsOf("korvath");
  ASSERT_EQ(settings.size(), 3u);
  const std::vector<std::size_t> lines{settings[0].line, settings[1].line, settings[2].line};
  EXPECT_EQ(lines, (std::vector<std::size_t>{2, 7, 8}));
  EXPECT_EQ(settings[1].key, "profile");
  EXPECT_EQ(settings[2].value, "k2:23");
  // The broken line opens no section under its own name, and the count of three above shows that
  // profile=lost was not added to korvath either.
  EXPECT_TRUE(document.SettingsOf("broken").empty());
}

TEST(IniDocumentTest, SettingAValueItHoldsChangesNothing) {
  IniDocument document = IniDocument::Parse("[Default]\nTellGag = 1 \n");
  // False tells the caller that there is nothing to save. The line is not tidied on the way: its
  // trailing space stays, though a real change would have dropped it.
  EXPECT_FALSE(document.Set("Default", "TellGag", "1"));
  EXPECT_EQ(document.Bytes(), "[Default]\nTellGag = 1 \n");
}

TEST(IniDocumentTest, KeysAndValuesTheFileCannotHoldAreNamed) {
  // Written out, these keys would read back as something else. With the value 1, a=b gives the
  // line a=b=1, which is the key a with the value b=1. Outer spaces would be trimmed off, [a would
  // be a section line, ;a and #a would be comments, and a line end would cut the line in two.
  for (const std::string key : {"", "a=b", " a", "a ", "[a", ";a", "#a", "a\nb", "a\rb"}) {
    EXPECT_TRUE(UnstorableKey(key)) << key;
  }
  // The same signs do no harm further inside a key, since only the start of a line decides whether
  // it is a comment or a section.
  for (const std::string key : {"TellGag", "a b", "a]", "a;#", "\xE9"}) {
    EXPECT_FALSE(UnstorableKey(key)) << key;
  }
  // Only line ends are refused in a value. Outer spaces and quotes are kept by adding quotes, and
  // a "=" behind the first one belongs to the value.
  for (const std::string value : {"a\nb", "\r", "x\r\n"}) EXPECT_TRUE(UnstorableValue(value));
  // The last text is built from a count because a literal holding only a zero byte would turn into
  // an empty string.
  for (const std::string& value : {std::string(), std::string(" "), std::string("\""),
                                   std::string("a=b"), std::string(1, '\0')}) {
    EXPECT_FALSE(UnstorableValue(value));
  }
}

}  // namespace
}  // namespace vesk
