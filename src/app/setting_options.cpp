/*
 * Turns the words of the shared settings options into checked values, throwing a UsageError at the
 * first thing wrong. Text is converted from UTF-8 to Latin-1 here, so callers get the store's
 * characters.
 */
#include "app/setting_options.h"

#include <optional>

#include "app/input_error.h"
#include "settings/profile_name.h"
#include "text/latin1_utf8.h"

namespace vesk {

SettingAssignment CheckSettingAssignment(std::string_view assignment) {
  const std::string option = "--set " + std::string(assignment);
  // Only the first "=" splits, so KEY=a=b gives the value "a=b", and KEY= gives an empty one.
  const auto equals = assignment.find('=');
  if (equals == std::string_view::npos) throw UsageError(option + ": expected KEY=VALUE");
  const std::string_view name = assignment.substr(0, equals);
  const std::string_view value = assignment.substr(equals + 1);
  const SettingKey* key = FindSettingKey(name);
  if (key == nullptr) {
    throw UsageError(option + ": unknown setting \"" + std::string(name) + "\"");
  }
  if (key->kind == SettingKind::Switch) {
    if (value != "0" && value != "1") {
      throw UsageError(option + ": " + std::string(name) + " is a switch and takes 0 or 1");
    }
    // Needs no conversion: "0" and "1" are the same byte in UTF-8 and Latin-1.
    return {key, std::string(value)};
  }
  Latin1Problem problem;
  std::optional<std::string> text = Latin1FromUtf8(value, &problem);
  if (!text) throw UsageError(option + ": " + problem.message);
  return {key, std::move(*text)};
}

std::string CheckProfileName(std::string_view name) {
  Latin1Problem problem;
  std::optional<std::string> profile = Latin1FromUtf8(name, &problem);
  if (!profile) throw UsageError("--profile: " + problem.message);
  // Checks the converted name, as that is the form the store will see.
  if (auto unfit = ProfileNameProblem(*profile)) throw UsageError("--profile: " + *unfit);
  return std::move(*profile);
}

std::filesystem::path CheckSettingsFile(std::string_view name) {
  if (name.empty()) throw UsageError("--settings: needs a file name");
  return std::filesystem::path(name);
}

}  // namespace vesk
