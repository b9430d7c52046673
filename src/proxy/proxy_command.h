// "vesk proxy": the live host on the command line, from its options to a
// clean end on SIGINT or SIGTERM.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace vesk {

// Runs the proxy until a termination signal; returns the exit status: 0
// after a clean end, 2 after one clear message for bad arguments, a port in
// use or a game host that cannot be resolved. `plugin_dir` holds the
// plugin's command-definition file.
int RunProxyCommand(const std::vector<std::string>& arguments,
                    const std::filesystem::path& plugin_dir, std::ostream& out, std::ostream& err);

}  // namespace vesk
