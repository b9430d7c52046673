/*
 * Opens the settings store on the file that UserStoreFile resolves, with warnings printed to the
 * caller's stream.
 */
#include "app/user_store.h"

#include "plugin/plugin_constants.h"
#include "store/ini_settings_store.h"
#include "store/settings_file.h"

namespace vesk {

std::unique_ptr<SettingsStore> OpenUserStore(const ReplayOptions& options, std::FILE* messages) {
  return std::make_unique<IniSettingsStore>(
      UserStoreFile(options),
      [messages](const std::string& warning) {
        // The callback holds the bare pointer: `messages` must stay open while the store can warn.
        std::fprintf(messages, "vesk: %s\n", warning.c_str());
      },
      std::string(kDisplayName));
}

std::filesystem::path UserStoreFile(const ReplayOptions& options) {
  return ResolveSettingsFile(options.settings_file);
}

}  // namespace vesk
