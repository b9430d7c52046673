// The configuration file of "vesk proxy": one [section] per game, whose keys
// are the command's options without their "--" (and "game" for HOST:PORT),
// in the settings file's INI dialect.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

// $XDG_CONFIG_HOME/vesk/proxy.ini (with ~/.config in place of an unset
// XDG_CONFIG_HOME), used when it exists.
std::filesystem::path DefaultProxyConfigFile();

// One KEY=VALUE line of the chosen game, its texts UTF-8 as command words are.
struct ProxyConfigSetting {
  int line = 0;
  std::string key;
  std::string value;
};

struct ProxyConfig {
  std::filesystem::path file;
  std::string game;  // the section read
  std::vector<ProxyConfigSetting> settings;
};

// Reads `file` and takes the settings of its section `game`, or of its only
// section when no game is named (none for a file without sections). Throws
// InputError "FILE:LINE: WHAT" for the first line that cannot be read (the
// settings file's rules), and InputError naming the file when it cannot be
// read, has no such game, or holds several games and none is named.
ProxyConfig ReadProxyConfig(const std::filesystem::path& file,
                            const std::optional<std::string>& game);

}  // namespace vesk
