#include "proxy/proxy_user_interface.h"

#include "settings/settings_form.h"

namespace vesk {

ProxyUserInterface::ProxyUserInterface(UserInterface& display,
                                       std::function<void(const std::string&)> tell_client,
                                       std::function<void(const std::string&)> console,
                                       ProxyDisplayUse use)
    : display_(display),
      tell_client_(std::move(tell_client)),
      console_(std::move(console)),
      use_(std::move(use)) {}

void ProxyUserInterface::ShowMessage(const std::string& title, const std::string& text,
                                     MessageIcon icon) {
  // One line, whatever line breaks the box has.
  std::string line = "[" + title + (icon == MessageIcon::Critical ? "] error: " : "] ") + text;
  for (char& c : line) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  tell_client_(line);
  console_(line);
  if (use_.message_windows) display_.ShowMessage(title, text, icon);
}

void ProxyUserInterface::ShowSettingsDialog(Settings& form) {
  if (!use_.settings_dialog) {
    const std::string line = "the settings dialog cannot be shown here (" + use_.no_dialog_reason +
                             "); the settings stay as they are. 'vesk settings' changes them.";
    tell_client_("vesk proxy: " + line);
    console_(line);
    // Shown and closed unchanged, as a dialog the player cancels.
    form.Show();
    form.RequestClose();
    return;
  }
  console_(
      "the settings dialog is open on this machine's display; every session waits until it is "
      "closed");
  display_.ShowSettingsDialog(form);
  console_("the settings dialog is closed; the sessions go on");
}

}  // namespace vesk
