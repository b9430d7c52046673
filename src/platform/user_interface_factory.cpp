// Choosing the user interface.
#include "platform/user_interface_factory.h"

#include <cstdlib>

#include "platform/qt_user_interface.h"
#include "platform/terminal_user_interface.h"

namespace vesk {

bool DisplayAvailable() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

std::unique_ptr<UserInterface> MakeUserInterface(std::ostream& err,
                                                 const std::filesystem::path& settings_file) {
  if (DisplayAvailable()) return std::make_unique<QtUserInterface>();
  return std::make_unique<TerminalUserInterface>(err, settings_file);
}

}  // namespace vesk
