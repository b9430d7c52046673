// The plugin's message boxes and settings dialog in the live host. No box
// holds a session: a message box is told, as one marked line, to the client
// of the session whose event shows it (that is where the player looks) and
// to the proxy's console, and opens a window that does not block when the
// proxy was asked for such windows. The settings dialog, whose answer the
// plugin uses, opens on the display only where the proxy may show it; while
// it is open the event that opened it runs, so every session waits (the
// console says so). Elsewhere the client is told why it does not open.
#pragma once

#include <functional>
#include <string>

#include "plugin/user_interface.h"

namespace vesk {

struct ProxyDisplayUse {
  bool message_windows = false;  // message boxes also open windows on the display
  bool settings_dialog = false;  // the settings dialog opens on the display
  // Why it does not, for the client.
  std::string no_dialog_reason = "the proxy has no display";
};

class ProxyUserInterface final : public UserInterface {
 public:
  // `display` shows the windows (message windows that do not block);
  // `tell_client` sends a line (without its line end) to the client of the
  // session whose event runs, `console` one to the proxy's console.
  ProxyUserInterface(UserInterface& display, std::function<void(const std::string&)> tell_client,
                     std::function<void(const std::string&)> console, ProxyDisplayUse use);

  void ShowMessage(const std::string& title, const std::string& text, MessageIcon icon) override;
  void ShowSettingsDialog(Settings& form) override;

 private:
  UserInterface& display_;
  std::function<void(const std::string&)> tell_client_;
  std::function<void(const std::string&)> console_;
  ProxyDisplayUse use_;
};

}  // namespace vesk
