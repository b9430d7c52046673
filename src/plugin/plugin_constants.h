// The constants the plugin gives the host and shows the user.
#pragma once

#include <cstdint>
#include <string_view>

#include "plugin/plugin_version.h"

namespace vesk {

inline constexpr std::string_view kDisplayName = "Korvath Communication Parser";
inline constexpr std::string_view kCompany = "The Vesk developers";
inline constexpr std::string_view kDescription =
    "Parses Korvath communications channels (gagging and/or capturing to a separate window) "
    "without residue in the MUD output.";
inline constexpr std::string_view kCommandFile = "Vesk.dat";
inline constexpr std::int32_t kCommandFileVersion = 1;
inline constexpr std::int32_t kInterfaceVersion = 1;

// The window that receives captured lines.
inline constexpr std::string_view kCaptureWindowName = "Vesk";
// The host variable that names the session's profile, and the host class of
// that variable and of the plugin's aliases.
inline constexpr std::string_view kProfileVariable = "Profile";
inline constexpr std::string_view kHostClassName = "VeskPlugin";

// Host command and function numbers.
inline constexpr std::int32_t kLogWindowCommand = 101;
inline constexpr std::int32_t kColourFunction = 32;
inline constexpr std::int32_t kFormatTimeFunction = 196;

// The plugin's command numbers, bound to words by the command file.
inline constexpr std::int32_t kSettingsCommand = 90560;
inline constexpr std::int32_t kOffCommand = 90574;
inline constexpr std::int32_t kOnCommand = 90576;
inline constexpr std::int32_t kDumpCommand = 90577;

}  // namespace vesk
