/*
 * Checks one "KEY=VALUE" text against the table of setting keys and enters it into the caller's
 * map. It throws before touching the map, so a refused assignment leaves the earlier ones as they
 * were.
 */
#include "app/replay_settings.h"

#include "app/input_error.h"
#include "app/latin1.h"
#include "settings/persistence.h"

namespace vesk {

void AddSetting(std::string_view assignment, std::map<std::string, std::string>& settings) {
  const std::string option = "--set " + std::string(assignment);
  // The first '=' splits, so "KEY=a=b" gives the value "a=b". "KEY=" gives an empty value, which a
  // switch refuses.
  const auto equals = assignment.find('=');
  if (equals == std::string_view::npos) throw InputError(option + ": expected KEY=VALUE");
  const std::string_view key = assignment.substr(0, equals);
  const std::string_view value = assignment.substr(equals + 1);
  const SettingKey* setting = FindSettingKey(key);
  if (setting == nullptr) {
    throw InputError(option + ": unknown setting \"" + std::string(key) + "\"");
  }
  if (setting->kind == SettingKind::Text) {
    Latin1Problem problem;
    auto text = DecodeLatin1(value, &problem);
    if (!text) throw InputError(option + ": " + problem.message);
    settings[std::string(key)] = std::move(*text);
    return;
  }
  if (value != "0" && value != "1") {
    throw InputError(option + ": " + std::string(key) + " is a switch and takes 0 or 1");
  }
  settings[std::string(key)] = std::string(value);
}

}  // namespace vesk
