// What a session's client receives for a text the host shows in the session:
// the text in its colour number as an ANSI colour, each text a line of its
// own, and MXP markup only for a client that speaks MXP.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vesk {

// `text` as a client is sent it: coloured when `color` is a colour number
// (0 to 7 the ANSI colours, 8 to 15 their high form), then a colour reset
// and a CR LF unless the text ends a line. A text with MXP in it (a mode
// escape ESC [ n z) is sent as it is to a client that speaks MXP, and as
// MxpAsPlainText to one that does not.
std::string FormatShownText(std::string_view text, std::int32_t color, bool client_speaks_mxp);

// `text` without its MXP: mode escapes and tags removed, entities read, and
// each link written as its text followed by the command it sends in brackets
// (its hint, else its href): "here (#veskoff)".
std::string MxpAsPlainText(std::string_view text);

// Whether a client that was sent `text` last has a line open (its cursor not
// at the start of a line): true after text that does not end a line, false
// after a line end; ANSI escapes (colour, MXP modes) and echo negotiations
// (IAC WILL ECHO, IAC WONT ECHO) at the end do not count, and a text of
// those only leaves `before` as it was.
bool LeavesLineOpen(std::string_view text, bool before);

}  // namespace vesk
