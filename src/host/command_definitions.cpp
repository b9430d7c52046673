/*
 * Turns the text of a command file into a list of words with their numbers and answers lookups by
 * word. Loading reads the whole file into memory and passes it to the parser, which cuts it into
 * lines, parses those that hold a definition and compares each new word with the ones before it.
 * The first bad line ends the parse with an exception, so a caller gets the complete list or none.
 * Lookup and the duplicate check use the same comparison, so at most one entry of a parsed list
 * can match a word.
 */
#include "host/command_definitions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include "host/text_case.h"
#include "plugin/platform_error.h"

namespace vesk {
namespace {

// '\r' counts as a blank because the file is read in binary mode: trimming then removes what a
// "\r\n" line end leaves behind.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Without the cast, a negative char would be an invalid argument to std::isalnum.
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

[[noreturn]] void Malformed(std::string_view file_name, int line_number, const std::string& what) {
  throw FileError(std::string(file_name) + ":" + std::to_string(line_number) + ": " + what);
}

CommandDefinition ParseLine(std::string_view line, std::string_view file_name, int line_number) {
  std::size_t word_end = 0;
  while (word_end < line.size() && IsWordChar(line[word_end])) ++word_end;
  // Rejects a line with no word ("=5"), a word alone ("go") and a word that runs into another
  // character ("go-1 5").
  if (word_end == 0 || word_end == line.size() || !IsBlank(line[word_end])) {
    Malformed(file_name, line_number, "expected a command word, blanks and a number");
  }
  const std::string_view number_text = Trim(line.substr(word_end));
  std::int32_t number = 0;
  const auto [end, error] =
      std::from_chars(number_text.data(), number_text.data() + number_text.size(), number);
  // std::from_chars stops quietly at the first character it cannot use: "12x" gives 12 with `end`
  // at the 'x', so the end must be compared too. A number out of range comes back as an error.
  if (error != std::errc() || end != number_text.data() + number_text.size()) {
    Malformed(file_name, line_number,
              "\"" + std::string(number_text) + "\" is not a 32-bit decimal number");
  }
  return {std::string(line.substr(0, word_end)), number};
}

}  // namespace

CommandDefinitions::CommandDefinitions(std::vector<CommandDefinition> definitions)
    : definitions_(std::move(definitions)) {}

std::optional<std::int32_t> CommandDefinitions::Find(std::string_view word) const {
  // The constructor takes any list without checking it for duplicates; the first match wins.
  for (const CommandDefinition& definition : definitions_) {
    if (EqualNoCase(definition.word, word)) return definition.number;
  }
  return std::nullopt;
}

CommandDefinitions ParseCommandDefinitions(std::string_view text, std::string_view file_name) {
  std::vector<CommandDefinition> definitions;
  int line_number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    // A last line without '\n' leaves nothing to scan, which ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Counted before the skip below, so error messages give the line's place in the file.
    ++line_number;
    if (line.empty() || line.front() == '#') continue;
    CommandDefinition definition = ParseLine(line, file_name, line_number);
    const bool bound =
        std::any_of(definitions.begin(), definitions.end(), [&](const CommandDefinition& earlier) {
          return EqualNoCase(earlier.word, definition.word);
        });
    if (bound) {
      Malformed(file_name, line_number, "the word \"" + definition.word + "\" is bound twice");
    }
    definitions.push_back(std::move(definition));
  }
  return CommandDefinitions(std::move(definitions));
}

CommandDefinitions LoadCommandDefinitions(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file.is_open()) throw FileError("cannot open the command file " + path.string());
  std::ostringstream text;
  // For an empty file this sets the fail state on `text`, not on `file`, so the check below passes
  // and the result is an empty list.
  text << file.rdbuf();
  if (file.bad()) throw FileError("cannot read the command file " + path.string());
  return ParseCommandDefinitions(text.str(), path.string());
}

}  // namespace vesk
