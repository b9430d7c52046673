#include "plugin/vesk_plugin.h"

#include "plugin/plugin_constants.h"
#include "plugin/user_interface.h"

namespace vesk {

VeskPlugin::VeskPlugin(PluginEnvironment environment)
    : store_(environment.store),
      user_interface_(environment.user_interface),
      files_(environment.files) {
  // The slots and the form are in their initial state by construction; the
  // form gets the plugin's name as its title before the host is reached.
  settings_form_.SetTitle(std::string(kDisplayName));
  slots_in_use_ = 0;
  host_ = environment.create_host();
}

VeskPlugin::~VeskPlugin() = default;

void VeskPlugin::ShowMessage(const std::string& text, bool critical) {
  user_interface_.ShowMessage(std::string(kDisplayName), text,
                              critical ? MessageIcon::Critical : MessageIcon::Information);
}

}  // namespace vesk
