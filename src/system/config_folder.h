// Where this user's configuration files go.
#pragma once

#include <filesystem>

namespace vesk {

// This user's folder of configuration files. POSIX: $XDG_CONFIG_HOME when it
// is absolute (a relative one is invalid, as the XDG rules say), else
// ~/.config, with HOME or else the user database's home folder. Windows:
// %APPDATA%, else %USERPROFILE%\AppData\Roaming. A relative ".config" when
// none can be told.
std::filesystem::path UserConfigFolder();

}  // namespace vesk
