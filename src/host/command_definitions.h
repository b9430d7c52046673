// The plugin's command words, as the host reads them from the plugin's
// command-definition file: one "word number" a line, blank lines and lines
// starting with '#' skipped. Words are matched case-insensitively.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

struct CommandDefinition {
  std::string word;
  std::int32_t number = 0;
  bool operator==(const CommandDefinition&) const = default;
};

class CommandDefinitions {
 public:
  CommandDefinitions() = default;
  explicit CommandDefinitions(std::vector<CommandDefinition> definitions);

  // The number bound to `word` (compared without regard to letter case).
  std::optional<std::int32_t> Find(std::string_view word) const;
  const std::vector<CommandDefinition>& definitions() const { return definitions_; }

 private:
  std::vector<CommandDefinition> definitions_;
};

// Parses the text of a command-definition file. Throws FileError naming
// `file_name` and the line when a line is not a word (letters, digits, '_'),
// blanks and a decimal 32-bit number, or when a word is bound twice.
CommandDefinitions ParseCommandDefinitions(std::string_view text, std::string_view file_name);

// Reads and parses the file at `path`. Throws FileError when it cannot be read
// or is malformed.
CommandDefinitions LoadCommandDefinitions(const std::filesystem::path& path);

}  // namespace vesk
