// The user interface of the simulated host: message boxes are reported to the
// observer, and the settings dialog is "shown" by applying the user's queued
// actions to the form and closing it with OK.
#pragma once

#include <deque>
#include <vector>

#include "host/doubles/dialog_action.h"
#include "host/host_observer.h"
#include "plugin/user_interface.h"

namespace vesk {

class RecordingUserInterface final : public UserInterface {
 public:
  explicit RecordingUserInterface(HostObserver& observer) : observer_(observer) {}

  void ShowMessage(const std::string& title, const std::string& text, MessageIcon icon) override;

  // Reports OnDialogShown, shows the form, then applies the oldest queued list
  // of actions (if any) in order while the form stays shown; actions after
  // one that hides the form are dropped. A form still shown after that is
  // closed with a click on "OKButton".
  void ShowSettingsDialog(Settings& form) override;

  // Queues the actions of one later showing of the dialog.
  void QueueDialogActions(std::vector<DialogAction> actions);
  std::size_t queued_lists() const { return queued_.size(); }

 private:
  HostObserver& observer_;
  std::deque<std::vector<DialogAction>> queued_;
};

}  // namespace vesk
