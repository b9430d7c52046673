/*
 * Opens the user's settings store, or names its file, for a replay; without Qt the first throws
 * and the second gives nullopt.
 */
#include "app/user_store.h"

#include "app/input_error.h"

#ifdef VESK_WITH_QT
#include "platform/qt_settings_store.h"
#include "platform/settings_file.h"
#include "plugin/plugin_constants.h"
#endif

namespace vesk {

std::unique_ptr<SettingsStore> OpenUserStore(const ReplayOptions& options, std::FILE* messages) {
#ifdef VESK_WITH_QT
  // The callback keeps only the pointer, so `messages` must stay open for as long as the store may
  // warn.
  return std::make_unique<QtSettingsStore>(
      ResolveSettingsFile(options.settings_file),
      [messages](const std::string& warning) {
        std::fprintf(messages, "vesk: %s\n", warning.c_str());
      },
      std::string(kDisplayName));
#else
  (void)options;
  (void)messages;
  throw InputError("--profile: this build of vesk has no settings store (built without Qt)");
#endif
}

std::optional<std::filesystem::path> UserStoreFile(const ReplayOptions& options) {
#ifdef VESK_WITH_QT
  // Resolves the same option as OpenUserStore(), without opening a store.
  return ResolveSettingsFile(options.settings_file);
#else
  (void)options;
  return std::nullopt;
#endif
}

}  // namespace vesk
