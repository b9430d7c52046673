// The plugin's message boxes and settings dialog in the live host: shown by
// the proxy's own user interface (a display's, or standard error's), and
// told as well, as one marked line, to the client of the session whose event
// shows them, since that is where the player looks.
#pragma once

#include <functional>
#include <string>

#include "plugin/user_interface.h"

namespace vesk {

class ProxyUserInterface final : public UserInterface {
 public:
  // `tell_client` sends a line (without its line end) to the client of the
  // session whose event runs. `dialog_shown`: whether `inner` can show the
  // settings dialog at all.
  ProxyUserInterface(UserInterface& inner, std::function<void(const std::string&)> tell_client,
                     bool dialog_shown);

  void ShowMessage(const std::string& title, const std::string& text, MessageIcon icon) override;
  void ShowSettingsDialog(Settings& form) override;

 private:
  UserInterface& inner_;
  std::function<void(const std::string&)> tell_client_;
  bool dialog_shown_;
};

}  // namespace vesk
