// The mapping between the host's texts (bytes, one character each, codes 0 to
// 255) and the UTF-8 strings of scripts and traces: the code points U+0000 to
// U+00FF stand for the bytes 0 to 255, one for one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// Why a UTF-8 text has no host form.
struct Latin1Problem {
  std::string message;
};

// The host text that the UTF-8 text `utf8` stands for. Fails (with a message
// that names the offending code point) when the text holds a code point above
// U+00FF or is not valid UTF-8.
std::optional<std::string> DecodeLatin1(std::string_view utf8, Latin1Problem* problem = nullptr);

// The UTF-8 text for the host text `bytes`: each byte becomes the code point
// of the same number.
std::string EncodeLatin1(std::string_view bytes);

}  // namespace vesk
