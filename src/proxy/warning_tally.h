// The warnings of one session, each kind told once: a peer that repeats what
// earns a warning (thousands of oversized subnegotiations, say) must not
// flood the console. The first of a kind is told as it comes; how many more
// came is told when the session ends.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vesk {

class WarningTally {
 public:
  // Whether `warning` is the first of its kind (the same text) in the
  // session, and so to be told now.
  bool Count(const std::string& warning);

  // One line for each kind that came more than once, in the order they first
  // came: the warning with its count.
  std::vector<std::string> Repeats() const;

 private:
  struct Kind {
    std::string warning;
    std::size_t count = 0;
  };
  // Few kinds ever come in one session; a list is all it takes.
  std::vector<Kind> kinds_;
};

}  // namespace vesk
