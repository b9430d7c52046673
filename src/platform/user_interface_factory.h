// The choice of user interface: Qt when a window can be shown, else the
// terminal.
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>

#include "platform/display_check.h"
#include "plugin/user_interface.h"

namespace vesk {

// A QtUserInterface when DisplayAvailable(), else a TerminalUserInterface
// that writes to `err` (which must outlive it) and names `settings_file`.
std::unique_ptr<UserInterface> MakeUserInterface(std::ostream& err,
                                                 const std::filesystem::path& settings_file);

}  // namespace vesk
