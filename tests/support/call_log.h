// The tests' host observer: writes each report of the simulated host as one
// readable line of text (texts in brackets), so that a test compares what the
// host reported, in order, with a list of lines.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/host_observer.h"

namespace vesk {

class CallLog : public HostObserver {
 public:
  void OnShowText(const CallTarget& target, const std::string& text, std::int32_t color) override;
  void OnMessageBox(const std::string& title, const std::string& text, MessageIcon icon) override;
  void OnMakeAlias(const CallTarget& target, const std::string& name, const std::string& value,
                   const std::string& class_name) override;
  void OnCallCommand(const CallTarget& target, std::int32_t id,
                     const std::vector<std::string>& params) override;
  void OnDialogShown() override;
  void OnDumpFile(const std::string& name, const std::string& content) override;
  void OnHostWarning(const std::string& warning) override;
  void OnPluginCommandStart(std::int32_t handle, std::int32_t com_id,
                            const std::string& com_str) override;
  void OnPluginCommandEnd(std::int32_t handle, std::int32_t com_id, const std::string& com_str,
                          const std::optional<std::string>& error) override;

  std::vector<std::string> lines;
};

}  // namespace vesk
