// Writes what a client sent readably for a terminal.
#pragma once

#include <string>
#include <string_view>

namespace vesk {

// `text` with every byte outside printable ASCII (and the backslash) written
// as \xHH (and \\), so that telnet commands and control codes show.
std::string EscapeForTerminal(std::string_view text);

}  // namespace vesk
