/*
 * Tells the client in text about each message box, and about a settings dialog that cannot be
 * shown, then hands the call to the wrapped interface. The client is told first, so a box that
 * blocks does not delay the telling.
 */
#include "proxy/proxy_user_interface.h"

namespace vesk {

ProxyUserInterface::ProxyUserInterface(UserInterface& inner,
                                       std::function<void(const std::string&)> tell_client,
                                       bool dialog_shown)
    : inner_(inner), tell_client_(std::move(tell_client)), dialog_shown_(dialog_shown) {}

void ProxyUserInterface::ShowMessage(const std::string& title, const std::string& text,
                                     MessageIcon icon) {
  // One line on the client, whatever line breaks the box has.
  std::string line = "[" + title + (icon == MessageIcon::Critical ? "] error: " : "] ") + text;
  // Only this copy is flattened: "a\r\nb" becomes "a", two spaces, "b".
  for (char& c : line) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  tell_client_(line);
  inner_.ShowMessage(title, text, icon);
}

void ProxyUserInterface::ShowSettingsDialog(Settings& form) {
  if (!dialog_shown_) {
    tell_client_(
        "vesk proxy: the settings dialog cannot be shown here (the proxy has no display); "
        "the settings stay as they are. 'vesk settings' changes them.");
  }
  // Called even when no dialog can be shown.
  inner_.ShowSettingsDialog(form);
}

}  // namespace vesk
