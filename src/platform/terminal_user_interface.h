// The user interface of a terminal without a display: message boxes are
// written to an error stream and do not wait; the settings dialog cannot be
// shown and closes at once.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "plugin/user_interface.h"

namespace vesk {

class TerminalUserInterface final : public UserInterface {
 public:
  // Writes to `err`, which must outlive this object. `settings_file` is named
  // when the dialog cannot be shown.
  TerminalUserInterface(std::ostream& err, std::filesystem::path settings_file);

  // Writes the title, the icon and the text on one line.
  void ShowMessage(const std::string& title, const std::string& text, MessageIcon icon) override;

  // Says that the dialog cannot be shown and where the settings are, then
  // treats the form as a dialog closed at once: it runs the form's close
  // request, so the caller reads back the settings as they were filled.
  void ShowSettingsDialog(Settings& form) override;

 private:
  std::ostream& err_;
  std::filesystem::path settings_file_;
};

}  // namespace vesk
