/*
 * Builds the bytes a client is sent for a shown text and tells whether sent bytes leave a line
 * open. FormatShownText adds the colour, passes marked-up text through MxpAsPlainText for a client
 * without MXP, and closes the line. LeavesLineOpen works backwards from the end of its text.
 * Nothing here keeps state between calls, so the caller carries the line's state along in
 * `before`.
 */
#include "telnet/client_text.h"

#include <array>
#include <cctype>
#include <optional>

#include "filter/colour_codes.h"

namespace vesk {
namespace {

constexpr std::int32_t kColourCount = 16;
constexpr std::int32_t kHighColours = 8;

// Needs at least one digit between ESC [ and z, and sets `length` only on a match: ESC [7z gives
// 4, while ESC [z and ESC [1;2z give false.
bool IsModeEscape(std::string_view text, std::size_t at, std::size_t* length) {
  if (at + 2 >= text.size() || text[at] != '\x1b' || text[at + 1] != '[') return false;
  std::size_t end = at + 2;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) != 0) ++end;
  if (end == at + 2 || end >= text.size() || text[end] != 'z') return false;
  *length = end + 1 - at;
  return true;
}

// Only a mode escape counts as MXP, so a text that merely has angle brackets in it is not
// stripped.
bool HoldsMxp(std::string_view text) {
  for (std::size_t at = text.find('\x1b'); at != std::string_view::npos;
       at = text.find('\x1b', at + 1)) {
    std::size_t length = 0;
    if (IsModeEscape(text, at, &length)) return true;
  }
  return false;
}

// The value of attribute `name` in the inside of a tag, quoted with ' or ".
std::optional<std::string> Attribute(std::string_view tag, std::string_view name) {
  for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    // White space must stand before the name, so that href is not found inside a longer word such
    // as xhref.
    const bool starts_word = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1])) != 0;
    const std::size_t equals = at + name.size();
    if (!starts_word || equals + 1 >= tag.size() || tag[equals] != '=') continue;
    const char quote = tag[equals + 1];
    if (quote != '\'' && quote != '"') continue;
    const std::size_t end = tag.find(quote, equals + 2);
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(tag.substr(equals + 2, end - equals - 2));
  }
  return std::nullopt;
}

std::string TagName(std::string_view tag) {
  std::size_t end = 0;
  while (end < tag.size() && std::isalnum(static_cast<unsigned char>(tag[end])) != 0) ++end;
  std::string name(tag.substr(0, end));
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

constexpr std::array<std::pair<std::string_view, char>, 5> kEntities{
    {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}}};

}  // namespace

std::string MxpAsPlainText(std::string_view text) {
  std::string plain;
  std::string link_command;  // of the open link
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    std::size_t length = 0;
    if (c == '\x1b' && IsModeEscape(text, at, &length)) {
      at += length;
    } else if (c == '<') {
      const std::size_t end = text.find('>', at);
      // Without a closing bracket this is no tag: the rest is kept as it stands, entities and
      // escapes included.
      if (end == std::string_view::npos) {
        plain.append(text.substr(at));
        break;
      }
      const std::string_view tag = text.substr(at + 1, end - at - 1);
      if (tag.starts_with('/')) {
        // The command can only be written here, once the link's text has been copied. Clearing it
        // keeps a stray second closing tag from writing it again.
        if (TagName(tag.substr(1)) == "send" && !link_command.empty()) {
          plain += " (" + link_command + ")";
          link_command.clear();
        }
      } else if (TagName(tag) == "send") {
        link_command = Attribute(tag, "hint").value_or(Attribute(tag, "href").value_or(""));
      }
      at = end + 1;
    } else if (c == '&') {
      bool read = false;
      for (const auto& [entity, character] : kEntities) {
        if (text.substr(at).starts_with(entity)) {
          plain.push_back(character);
          at += entity.size();
          read = true;
          break;
        }
      }
      // An unknown entity loses nothing: the ampersand is copied alone and the following
      // characters go through the loop as usual.
      if (!read) plain.push_back(text[at++]);
    } else {
      plain.push_back(c);
      ++at;
    }
  }
  return plain;
}

bool LeavesLineOpen(std::string_view text, bool before) {
  while (!text.empty()) {
    const char last = text.back();
    if (last == '\n' || last == '\r') return false;
    // The echo negotiations that the filter's text carries are no text.
    if (text.ends_with("\xFF\xFB\x01") || text.ends_with("\xFF\xFC\x01")) {
      text.remove_suffix(3);
      continue;
    }
    // A control sequence ends in a letter; find its ESC [ to drop it whole.
    const std::size_t escape = text.rfind("\x1b[");
    if (std::isalpha(static_cast<unsigned char>(last)) == 0 || escape == std::string_view::npos) {
      return true;
    }
    // The last character is a letter and so lies behind the bracket, which keeps this length from
    // going below zero. ESC [1;31m leaves 1;31.
    const std::string_view inside = text.substr(escape + 2, text.size() - escape - 3);
    const bool parameters_only = inside.find_first_not_of("0123456789;") == std::string_view::npos;
    // The letter belongs to visible text: ESC [0mhello leaves 0mhell here, which is more than
    // parameters.
    if (!parameters_only) return true;
    text = text.substr(0, escape);
  }
  return before;
}

std::string FormatShownText(std::string_view text, std::int32_t color, bool client_speaks_mxp) {
  std::string shown;
  const bool coloured = color >= 0 && color < kColourCount;
  if (coloured) {
    // Colour 9 becomes ESC [1;31m: the 1 selects the high form and 9 % 8 gives the final digit.
    shown += color >= kHighColours ? "\x1b[1;3" : "\x1b[3";
    shown += static_cast<char>('0' + color % kHighColours);
    shown += 'm';
  }
  if (!client_speaks_mxp && HoldsMxp(text)) {
    shown += MxpAsPlainText(text);
  } else {
    shown.append(text);
  }
  if (coloured) shown += kColourReset;
  // Tests `text` and not `shown`, whose end may be the colour reset; that would hide the line end
  // and add an empty line.
  if (!text.ends_with('\n')) shown += "\r\n";
  return shown;
}

}  // namespace vesk
