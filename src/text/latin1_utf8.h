// The one mapping between texts of bytes (one character each, codes 0 to 255,
// as the host, the game and the settings store hold them) and UTF-8 (scripts,
// traces, the settings file): the code points U+0000 to U+00FF stand for the
// bytes 0 to 255, one for one. Only well-formed UTF-8 is read as such.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// Reads the UTF-8 sequence that starts at `at` in `text`: its code point,
// with `at` moved past it; nullopt, with `at` unchanged, when none starts
// there that is well-formed: a stray or missing continuation byte, a lead
// byte no sequence starts with, a sequence cut by the end of `text`, an
// overlong form, a surrogate (U+D800 to U+DFFF) or a code point above
// U+10FFFF. `at` must lie inside `text`.
std::optional<char32_t> ReadUtf8(std::string_view text, std::size_t& at);

// Why a UTF-8 text stands for no text of bytes.
struct Latin1Problem {
  std::string message;
};

// The text of bytes that the UTF-8 text `utf8` stands for. Fails, with the
// message set when `problem` is given, at the first code point above U+00FF
// (the message names it) or the first sequence that is not well-formed
// ("invalid UTF-8").
std::optional<std::string> Latin1FromUtf8(std::string_view utf8, Latin1Problem* problem = nullptr);

// The UTF-8 text for the text of bytes `bytes`: each byte becomes the code
// point of the same number.
std::string Utf8FromLatin1(std::string_view bytes);

}  // namespace vesk
