// "vesk proxy": the live host on the command line, from its options to a
// clean end on SIGINT or SIGTERM.
#pragma once

#include <filesystem>
#include <ostream>

#include "proxy/proxy_options.h"

namespace vesk {

// Runs the proxy with `options` until a termination signal; returns the exit
// status: 0 after a clean end, 2 after one clear message for a listen address
// given by name, a port in use or a game host that cannot be resolved.
// `plugin_dir` holds the plugin's command-definition file.
int RunProxyCommand(const ProxyOptions& options, const std::filesystem::path& plugin_dir,
                    std::ostream& err);

}  // namespace vesk
