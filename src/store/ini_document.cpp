// Reading and editing the settings file line by line.
#include "store/ini_document.h"

#include "store/file_text.h"
#include "store/section_names.h"
#include "text/latin1_utf8.h"

namespace vesk {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool Quoted(std::string_view value) {
  return value.size() >= 2 && value.front() == '"' && value.back() == '"';
}

// A value is written as it is, unless the trimming of the line would change
// it or it looks quoted itself: then it is written between double quotes.
std::string ValueText(const std::string& value) {
  const bool quote =
      !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) || Quoted(value));
  return quote ? '"' + value + '"' : value;
}

std::string ValueRead(std::string_view text) {
  if (Quoted(text)) text = text.substr(1, text.size() - 2);
  return std::string(text);
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view bytes) {
  IniDocument document;
  bool line_end_known = false;
  bool in_section = false;
  std::size_t number = 0;
  while (!bytes.empty()) {
    Line line;
    const std::size_t newline = bytes.find('\n');
    std::string_view piece = bytes.substr(0, newline);
    bytes = newline == std::string_view::npos ? std::string_view() : bytes.substr(newline + 1);
    if (newline != std::string_view::npos) {
      const bool crlf = piece.ends_with('\r');
      if (crlf) piece.remove_suffix(1);
      line.end.assign(crlf ? std::string_view("\r\n") : std::string_view("\n"));
      if (!line_end_known) document.line_end_ = line.end;
      line_end_known = true;
    }
    if (number == 0 && piece.starts_with(kByteOrderMark)) {
      line.lead = std::string(kByteOrderMark);
      piece.remove_prefix(kByteOrderMark.size());
    }
    ++number;
    line.raw = std::string(piece);

    const std::optional<std::string> decoded = TextOfFileLine(piece);
    std::string why;
    if (!decoded) {
      why = "a character above U+00FF, which the settings cannot hold";
    } else if (const std::string_view text = Trim(*decoded); text.empty()) {
      line.kind = Kind::Blank;
    } else if (text.front() == ';' || text.front() == '#') {
      line.kind = Kind::Comment;
    } else if (text.front() == '[') {
      line.lost_section = true;
      in_section = true;
      if (text.back() != ']' || text.size() < 2) {
        why = "a [section] line that does not end with \"]\"";
      } else if (const std::string_view inner = Trim(text.substr(1, text.size() - 2));
                 inner.empty()) {
        why = "a [section] line without a name";
      } else {
        line.kind = Kind::Section;
        line.name = NameOfSectionText(inner);
        line.lost_section = false;
      }
    } else if (const std::size_t equals = text.find('='); equals == std::string_view::npos) {
      why = "neither a comment, a [section] line nor a KEY=VALUE line";
    } else if (Trim(text.substr(0, equals)).empty()) {
      why = "a setting without a name in front of its \"=\"";
    } else if (!in_section) {
      why = "a setting in front of the first [section] line";
    } else {
      line.kind = Kind::Setting;
      line.key = std::string(Trim(text.substr(0, equals)));
      const std::string_view after = text.substr(equals + 1);
      const std::string_view value = Trim(after);
      line.value = ValueRead(value);
      // What stands in front of the value, the spacing the user chose kept.
      const std::size_t value_at = static_cast<std::size_t>(after.data() - decoded->data()) +
                                   (value.empty() ? after.size() : value.data() - after.data());
      line.prefix = decoded->substr(0, value_at);
    }
    if (!why.empty()) {
      line.kind = Kind::Unreadable;
      document.problems_.push_back({number, why});
    }
    document.lines_.push_back(std::move(line));
  }
  document.Index();
  return document;
}

void IniDocument::Index() {
  sections_.clear();
  settings_.clear();
  const std::string* section = nullptr;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.lost_section) {
      section = nullptr;
    } else if (line.kind == Kind::Section) {
      section = &line.name;
      sections_[line.name].last_line = i;
    } else if (line.kind == Kind::Setting && section != nullptr) {
      sections_[*section].last_line = i;
      settings_[{*section, line.key}] = {i, line.value};
    }
  }
}

bool IniDocument::HasSection(const std::string& section) const {
  return sections_.find(section) != sections_.end();
}

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> names;
  for (const Line& line : lines_) {
    if (line.kind != Kind::Section) continue;
    bool known = false;
    for (const std::string& name : names) known = known || name == line.name;
    if (!known) names.push_back(line.name);
  }
  return names;
}

std::vector<IniSetting> IniDocument::SettingsOf(const std::string& section) const {
  std::vector<IniSetting> settings;
  bool inside = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.lost_section || line.kind == Kind::Section) {
      inside = !line.lost_section && line.name == section;
    } else if (inside && line.kind == Kind::Setting) {
      settings.push_back({i + 1, line.key, line.value});
    }
  }
  return settings;
}

std::optional<std::string> IniDocument::Find(const std::string& section,
                                             const std::string& key) const {
  const auto found = settings_.find({section, key});
  if (found == settings_.end()) return std::nullopt;
  return found->second.second;
}

bool IniDocument::Set(const std::string& section, const std::string& key,
                      const std::string& value) {
  if (const auto found = settings_.find({section, key}); found != settings_.end()) {
    if (found->second.second == value) return false;
    Line& line = lines_[found->second.first];
    line.raw = Utf8FromLatin1(line.prefix + ValueText(value));
    line.value = value;
    found->second.second = value;
    return true;
  }
  Line setting;
  setting.kind = Kind::Setting;
  setting.key = key;
  setting.value = value;
  setting.prefix = key + "=";
  setting.raw = Utf8FromLatin1(setting.prefix + ValueText(value));
  setting.end = line_end_;

  std::size_t at = lines_.size();
  if (const auto place = sections_.find(section); place != sections_.end()) {
    at = place->second.last_line + 1;
  } else {
    if (!lines_.empty()) {
      if (lines_.back().end.empty()) lines_.back().end = line_end_;
      if (lines_.back().kind != Kind::Blank) {
        Line blank;
        blank.end = line_end_;
        lines_.push_back(std::move(blank));
      }
    }
    Line header;
    header.kind = Kind::Section;
    header.name = section;
    header.raw = "[" + Utf8FromLatin1(SectionText(section)) + "]";
    header.end = line_end_;
    lines_.push_back(std::move(header));
    at = lines_.size();
  }
  if (at > 0 && lines_[at - 1].end.empty()) lines_[at - 1].end = line_end_;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(setting));
  Index();
  return true;
}

std::string IniDocument::Bytes() const {
  std::string bytes;
  for (const Line& line : lines_) {
    bytes += line.lead;
    bytes += line.raw;
    bytes += line.end;
  }
  return bytes;
}

std::optional<std::string> UnstorableKey(std::string_view key) {
  if (key.empty()) return "a key cannot be empty";
  for (const char c : key) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t') || byte == 0x7F) return "a key cannot hold a control character";
    if (c == '=') return "a key cannot hold \"=\"";
  }
  if (IsBlank(key.front()) || IsBlank(key.back())) {
    return "a key cannot begin or end with a space";
  }
  if (key.front() == '[' || key.front() == ';' || key.front() == '#') {
    return "a key cannot begin with \"[\", \";\" or \"#\"";
  }
  return std::nullopt;
}

std::optional<std::string> UnstorableValue(std::string_view value) {
  if (value.find_first_of("\r\n") != std::string_view::npos) {
    return "a value cannot hold a line end";
  }
  return std::nullopt;
}

}  // namespace vesk
