// The settings file as its lines: what each line is (blank, comment, section,
// setting, or a line that cannot be read), the values it holds, and the edit
// that changes one value while every other line stays as it was, byte for byte.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vesk {

// A line that cannot be read: its number (from 1) and what is wrong with it.
struct IniProblem {
  std::size_t line = 0;
  std::string what;
};

// One KEY=VALUE line: its number (from 1), key and value.
struct IniSetting {
  std::size_t line = 0;
  std::string key;
  std::string value;
};

class IniDocument {
 public:
  // Reads the file's bytes. Texts (names and values) come out as the store's
  // characters, U+0000 to U+00FF.
  static IniDocument Parse(std::string_view bytes);

  const std::vector<IniProblem>& problems() const { return problems_; }

  // Whether the file has a [section] line for `section`.
  bool HasSection(const std::string& section) const;

  // The sections that have a [section] line, in the order of their first.
  std::vector<std::string> SectionNames() const;

  // Every setting of `section`, in the file's order (a key given twice is
  // there twice).
  std::vector<IniSetting> SettingsOf(const std::string& section) const;

  // The value of `key` in `section`; nullopt when absent. When a key is
  // given more than once (a section may be given more than once too), the
  // last one counts, as it does for Set.
  std::optional<std::string> Find(const std::string& section, const std::string& key) const;

  // Sets `key` in `section` to `value`: the line of the key is rewritten,
  // else a line is added after the last setting of the section, else the
  // section is added at the end of the file. Returns false, changing
  // nothing, when the value is already so. The names and the value must be
  // storable (see Unstorable*).
  bool Set(const std::string& section, const std::string& key, const std::string& value);

  // The file's bytes.
  std::string Bytes() const;

 private:
  enum class Kind { Blank, Comment, Section, Setting, Unreadable };
  struct Line {
    std::string lead;  // a byte order mark in front of the first line
    std::string raw;   // as in the file, after `lead` and without its line end
    std::string end;   // "\n", "\r\n", or "" for a last line without one
    Kind kind = Kind::Blank;
    std::string name;    // a section's name
    std::string key;     // a setting's key
    std::string value;   // and value, as read
    std::string prefix;  // a setting's text in front of its value
    // A [section] line that cannot be read: the settings after it belong to
    // no section known.
    bool lost_section = false;
  };
  struct SectionPlace {
    std::size_t last_line = 0;  // its last setting, or its header
  };

  void Index();

  std::vector<Line> lines_;
  std::string line_end_ = "\n";
  std::vector<IniProblem> problems_;
  std::map<std::string, SectionPlace> sections_;
  // (section, key) -> the line of the setting that counts, and its value.
  std::map<std::pair<std::string, std::string>, std::pair<std::size_t, std::string>> settings_;
};

// Why a name or value cannot be written to the file as it is; nullopt when
// it can. A key must be non-empty text without a line end or control
// character, "=", a space or tab at either end, or "[", ";" or "#" at its
// start. A value may hold anything but a line end.
std::optional<std::string> UnstorableKey(std::string_view key);
std::optional<std::string> UnstorableValue(std::string_view value);

}  // namespace vesk
