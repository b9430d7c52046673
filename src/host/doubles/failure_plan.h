// Which host operations are to fail, so that tests can see how the plugin
// meets a failing host. Operations are named as the host's interface names
// them ("ShowText", "SessionID", "Value", ...).
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "host/operation_check.h"

namespace vesk {

enum class FailureMode { Once, Always };

class FailurePlan final : public OperationCheck {
 public:
  // The next call of `operation` fails (Once), or every call does (Always).
  // Replaces an earlier plan for that operation.
  void Fail(std::string operation, FailureMode mode);
  void Clear() { planned_.clear(); }

  // Throws HostError naming `operation` when it is planned to fail now; a Once
  // plan is used up by it.
  // Inline, as the host checks before every operation and mostly nothing is
  // planned.
  void Check(std::string_view operation) override {
    if (!planned_.empty()) CheckPlanned(operation);
  }

 private:
  void CheckPlanned(std::string_view operation);

  std::map<std::string, FailureMode, std::less<>> planned_;
};

}  // namespace vesk
