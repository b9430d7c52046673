// Writes a session's trace: one JSON line for each traced call that the
// plugin makes on the simulated host, its user interface and its files, and
// for each event that returns, in the order in which they happen.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "host/host_observer.h"

namespace vesk {

class TraceWriter final : public HostObserver {
 public:
  using Json = nlohmann::ordered_json;

  void OnShowText(const CallTarget& target, const std::string& text, std::int32_t color) override;
  void OnMessageBox(const std::string& title, const std::string& text, MessageIcon icon) override;
  void OnMakeAlias(const CallTarget& target, const std::string& name, const std::string& value,
                   const std::string& class_name) override;
  void OnCallCommand(const CallTarget& target, std::int32_t id,
                     const std::vector<std::string>& params) override;
  void OnDialogShown() override;
  void OnDumpFile(const std::string& name, const std::string& content) override;
  void OnPluginCommandEnd(std::int32_t handle, std::int32_t com_id, const std::string& com_str,
                          const std::optional<std::string>& error) override;
  // Kept apart from the trace, which records the plugin's calls only.
  void OnHostWarning(const std::string& warning) override { warnings_.push_back(warning); }

  // Appends one line holding `line`.
  void Write(const Json& line);

  // The trace so far: JSON lines, each ended by a line feed.
  const std::string& text() const { return text_; }
  // What the host warned its user of, such as a window log it could not
  // start, in order.
  const std::vector<std::string>& warnings() const { return warnings_; }

  // A host text as a trace's JSON string.
  static Json Text(const std::string& bytes);

 private:
  std::string text_;
  std::vector<std::string> warnings_;
};

}  // namespace vesk
