// The choice of user interface: Qt when a display is there, else the
// terminal.
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>

#include "plugin/user_interface.h"

namespace vesk {

// True when DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM is set and not empty.
bool DisplayAvailable();

// A QtUserInterface when DisplayAvailable(), else a TerminalUserInterface
// that writes to `err` (which must outlive it) and names `settings_file`.
std::unique_ptr<UserInterface> MakeUserInterface(std::ostream& err,
                                                 const std::filesystem::path& settings_file);

}  // namespace vesk
