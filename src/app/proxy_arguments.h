// The command line of "vesk proxy": its words read into the proxy's options,
// and its usage text.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "proxy/proxy_options.h"

namespace vesk {

// Reads the words after "proxy" over the settings of a game in the
// configuration file: the one --config names, else `default_config` when it
// exists. Throws UsageError naming the option, and InputError naming the
// file (and its line) for the file.
ProxyOptions ParseProxyOptions(
    const std::vector<std::string>& arguments,
    const std::optional<std::filesystem::path>& default_config = std::nullopt);

// The usage text of "vesk proxy".
std::string ProxyUsage();

}  // namespace vesk
