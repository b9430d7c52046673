// The process's limit of open descriptors. Every session holds two (its
// client and its game) and every capture viewer one, so the usual soft limit
// of 1024 is reached long before the machine's.
#pragma once

#include <string>

namespace vesk {

// Raises the soft limit of open descriptors to the hard limit. Returns the
// limit now in force; on failure, `*error` says why and the limit is as it
// was.
long RaiseDescriptorLimit(std::string* error);

}  // namespace vesk
