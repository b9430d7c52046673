/*
 * Lifts the soft descriptor limit to the hard one; `*error` is written only on failure, so a
 * caller that tests it passes it in empty.
 */
#include "proxy/descriptor_limit.h"

#include <sys/resource.h>

#include <cerrno>
#include <cstring>

namespace vesk {

long RaiseDescriptorLimit(std::string* error) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
    *error = std::string("cannot read the limit of open files: ") + std::strerror(errno);
    return -1;
  }
  // No hard limit: the kernel's own bound on a process's descriptors
  // (fs.nr_open) applies, by default this.
  constexpr rlim_t kUnlimited = rlim_t{1} << 20;
  const rlim_t target = limit.rlim_max == RLIM_INFINITY ? kUnlimited : limit.rlim_max;
  // A soft limit above the target is kept, not lowered: with no hard limit and a soft one of
  // 2000000, the target is 1048576 and nothing is set.
  if (limit.rlim_cur >= target) return static_cast<long>(limit.rlim_cur);
  rlimit raised = limit;
  raised.rlim_cur = target;
  if (::setrlimit(RLIMIT_NOFILE, &raised) != 0) {
    *error = "cannot raise the limit of open files from " + std::to_string(limit.rlim_cur) +
             " to " + std::to_string(target) + ": " + std::strerror(errno);
    return static_cast<long>(limit.rlim_cur);
  }
  return static_cast<long>(raised.rlim_cur);
}

}  // namespace vesk
