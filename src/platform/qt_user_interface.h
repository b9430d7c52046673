// Message boxes and the settings dialog on a display, with Qt Widgets. Must
// be used on the thread that created it; creates the QApplication when the
// program has none. Closing a window never ends the program: its event loop
// ends only when the program asks.
#pragma once

#include <QPointer>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "plugin/user_interface.h"

class QApplication;
class QMessageBox;

namespace vesk {

class SettingsDialogView;

class QtUserInterface final : public UserInterface {
 public:
  enum class MessageBoxes {
    Modal,        // ShowMessage returns once the box is closed
    NonBlocking,  // ShowMessage opens a window and returns at once
  };
  // At most this many non-blocking boxes are open at once; beyond, a
  // message opens none (a flood of messages cannot fill the screen).
  static constexpr std::size_t kMostOpenBoxes = 8;

  explicit QtUserInterface(MessageBoxes boxes = MessageBoxes::Modal);
  ~QtUserInterface() override;
  QtUserInterface(const QtUserInterface&) = delete;
  QtUserInterface& operator=(const QtUserInterface&) = delete;

  // A QMessageBox with an OK button and the information or critical icon.
  void ShowMessage(const std::string& title, const std::string& text, MessageIcon icon) override;

  // Shows the form in a SettingsDialogView and returns once the form has
  // hidden itself. Should the dialog end otherwise (CloseSettingsDialog, the
  // application quits), the form gets its close request, so it is always
  // left hidden.
  void ShowSettingsDialog(Settings& form) override;
  // Ends the open settings dialog, if any, as its window's close would.
  void CloseSettingsDialog();

  // The non-blocking boxes open now.
  std::size_t open_boxes();

 private:
  MessageBoxes boxes_;
  std::vector<QPointer<QMessageBox>> open_boxes_;
  SettingsDialogView* open_dialog_ = nullptr;
  std::unique_ptr<QApplication> application_;  // only when this object made it
};

}  // namespace vesk
