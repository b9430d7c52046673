// Message boxes and the settings dialog on a display, with Qt Widgets. Must
// be used on the thread that created it; creates the QApplication when the
// program has none.
#pragma once

#include <memory>
#include <string>

#include "plugin/user_interface.h"

class QApplication;

namespace vesk {

class QtUserInterface final : public UserInterface {
 public:
  QtUserInterface();
  ~QtUserInterface() override;
  QtUserInterface(const QtUserInterface&) = delete;
  QtUserInterface& operator=(const QtUserInterface&) = delete;

  // A modal QMessageBox with an OK button and the information or critical
  // icon; returns once it is closed.
  void ShowMessage(const std::string& title, const std::string& text, MessageIcon icon) override;

  // Shows the form in a SettingsDialogView and returns once the form has
  // hidden itself. Should the dialog end otherwise (the application quits),
  // the form gets its close request, so it is always left hidden.
  void ShowSettingsDialog(Settings& form) override;

 private:
  std::unique_ptr<QApplication> application_;  // only when this object made it
};

}  // namespace vesk
