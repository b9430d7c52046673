// The profile settings a log replay runs with: the plugin's defaults, changed
// by "--set KEY=VALUE", under the keys the plugin keeps in its store.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace vesk {

// The 27 keys of a profile's section, in the store's order.
inline constexpr std::array<std::string_view, 27> kSettingKeys = {"BufferDumpingEnabled",
                                                                  "ParsingOnAtConnect",
                                                                  "SaveVeskToDisk",
                                                                  "TimeStamp",
                                                                  "TimeStampFormat",
                                                                  "LogToFilename",
                                                                  "LogToDirectory",
                                                                  "TellCapture",
                                                                  "TellGag",
                                                                  "WhisperCapture",
                                                                  "WhisperGag",
                                                                  "QuestionCapture",
                                                                  "QuestionGag",
                                                                  "SayCapture",
                                                                  "SayGag",
                                                                  "YellCapture",
                                                                  "YellGag",
                                                                  "NarrateCapture",
                                                                  "NarrateGag",
                                                                  "ChatCapture",
                                                                  "ChatGag",
                                                                  "ShoutCapture",
                                                                  "ShoutGag",
                                                                  "ImmCapture",
                                                                  "ImmGag",
                                                                  "SpecialsCapture",
                                                                  "SpecialsGag"};

// Whether `key` holds a text (a time or file pattern, a directory) rather
// than a switch.
bool IsTextSetting(std::string_view key);

// Checks "KEY=VALUE" and stores it in `settings`: the key must be one of the
// 27, a switch takes "0" or "1", a text any value without characters above
// U+00FF. Throws InputError naming the option.
void AddSetting(std::string_view assignment, std::map<std::string, std::string>& settings);

}  // namespace vesk
