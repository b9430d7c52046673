/*
 * Keeps one failure mode per operation name and turns a planned one into a HostError when that
 * operation is checked.
 */
#include "host/doubles/failure_plan.h"

#include "plugin/platform_error.h"

namespace vesk {

void FailurePlan::Fail(std::string operation, FailureMode mode) {
  planned_[std::move(operation)] = mode;
}

void FailurePlan::CheckPlanned(std::string_view operation) {
  const auto found = planned_.find(operation);
  if (found == planned_.end()) return;
  // Erased before the throw, so the operation's next check passes.
  if (found->second == FailureMode::Once) planned_.erase(found);
  throw HostError("host operation " + std::string(operation) + " failed");
}

}  // namespace vesk
