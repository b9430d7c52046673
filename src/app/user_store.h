// The user's own settings store, for a replay that names a profile.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/replay_options.h"
#include "settings/settings_store.h"

namespace vesk {

// Opens the store of `options.settings_file`, $VESK_SETTINGS or the user's
// default file; its warnings go to `messages`.
std::unique_ptr<SettingsStore> OpenUserStore(const ReplayOptions& options, std::FILE* messages);

// The file that OpenUserStore opens.
std::filesystem::path UserStoreFile(const ReplayOptions& options);

}  // namespace vesk
