// The running record of what passed between the game and the user, kept per
// session for fault reports: "<m>" records for chunks of game text, "<u>"
// records for typed lines, bounded to its last characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vesk {

inline constexpr std::size_t kDebugTextLimit = 5120;
inline constexpr std::string_view kDumpFileName = "Dump.txt";
// What a typed line is recorded as while the server hides the user's echo.
inline constexpr std::string_view kHiddenInput = "********";

// Appends the record <tag>text</tag> to `debug_text`, with "&" and "<" of
// `text` escaped, and keeps the last kDebugTextLimit characters.
void AppendDebugText(std::string& debug_text, char tag, std::string_view text);

}  // namespace vesk
