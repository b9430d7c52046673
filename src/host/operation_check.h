// Asked by a host before each of its operations, so that a test can make the
// host fail where it wants to see how the plugin meets a failing host.
#pragma once

#include <string_view>

namespace vesk {

class OperationCheck {
 public:
  virtual ~OperationCheck() = default;

  // Throws HostError when `operation` (named as the host's interface names
  // it: "ShowText", "SessionID", "Value", ...) is to fail now.
  virtual void Check(std::string_view operation) = 0;
};

}  // namespace vesk
