// Choosing the user interface.
#include "platform/user_interface_factory.h"

#include "platform/qt_user_interface.h"
#include "platform/terminal_user_interface.h"

namespace vesk {

std::unique_ptr<UserInterface> MakeUserInterface(std::ostream& err,
                                                 const std::filesystem::path& settings_file) {
  // The display check comes first, so no QtUserInterface is built without a display; with one, err
  // and settings_file go unused.
  if (DisplayAvailable()) return std::make_unique<QtUserInterface>();
  return std::make_unique<TerminalUserInterface>(err, settings_file);
}

}  // namespace vesk
