/*
 * Passes message boxes to the observer and runs the settings dialog to its end within one call,
 * driven by action lists queued beforehand.
 */
#include "host/doubles/recording_user_interface.h"

#include "settings/settings_form.h"

namespace vesk {

void RecordingUserInterface::ShowMessage(const std::string& title, const std::string& text,
                                         MessageIcon icon) {
  observer_.OnMessageBox(title, text, icon);
}

void RecordingUserInterface::ShowSettingsDialog(Settings& form) {
  observer_.OnDialogShown();
  form.Show();
  if (!queued_.empty()) {
    // The list is moved out before pop_front destroys its place in the queue, so the loop works on
    // its own copy.
    const std::vector<DialogAction> actions = std::move(queued_.front());
    queued_.pop_front();
    for (const DialogAction& action : actions) {
      if (!form.visible()) break;
      ApplyDialogAction(form, action);
    }
  }
  if (form.visible()) form.Click("OKButton");
}

void RecordingUserInterface::QueueDialogActions(std::vector<DialogAction> actions) {
  queued_.push_back(std::move(actions));
}

}  // namespace vesk
