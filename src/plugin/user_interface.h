// The user-interface toolkit as the plugin sees it: modal message boxes and
// the modal settings dialog. Both hold the current event until closed.
#pragma once

#include <string>

namespace vesk {

class Settings;

enum class MessageIcon { Information, Critical };

class UserInterface {
 public:
  virtual ~UserInterface() = default;

  // Shows a modal message box with an OK button and waits until it is closed.
  virtual void ShowMessage(const std::string& title, const std::string& text, MessageIcon icon) = 0;

  // Shows `form` as a modal dialog without owner window and returns once the
  // form has hidden itself (through OK or the close request).
  virtual void ShowSettingsDialog(Settings& form) = 0;
};

}  // namespace vesk
