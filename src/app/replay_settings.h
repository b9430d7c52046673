// The profile settings a log replay runs with: the plugin's defaults, changed
// by "--set KEY=VALUE", under the keys the plugin keeps in its store.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace vesk {

// Checks "KEY=VALUE" and stores it in `settings`: the key must be one of the
// 27 of SettingKeys(), a switch takes "0" or "1", a text any value without
// characters above U+00FF. Throws InputError naming the option.
void AddSetting(std::string_view assignment, std::map<std::string, std::string>& settings);

}  // namespace vesk
