// The command line of "vesk proxy": its words read into the proxy's options,
// and its usage text.
#pragma once

#include <string>
#include <vector>

#include "proxy/proxy_options.h"

namespace vesk {

// Reads the words after "proxy". Throws UsageError naming the option.
ProxyOptions ParseProxyOptions(const std::vector<std::string>& arguments);

// The usage text of "vesk proxy".
std::string ProxyUsage();

}  // namespace vesk
