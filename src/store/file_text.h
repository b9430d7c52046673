// The characters of the settings file: the store's texts are bytes 0 to 255
// (one character each, U+0000 to U+00FF); the file holds them as UTF-8
// (Utf8FromLatin1 of text/latin1_utf8.h writes them), and a line that is not
// valid UTF-8 is read as Latin-1, as an older editor saves it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// The store's text for one line of the file: UTF-8 when the line is valid
// UTF-8, else Latin-1. nullopt when the line is valid UTF-8 but holds a
// character above U+00FF, which no text of the store can hold.
std::optional<std::string> TextOfFileLine(std::string_view bytes);

}  // namespace vesk
