// The observer's defaults record nothing.
#include "host/host_observer.h"

namespace vesk {

void HostObserver::OnShowText(const CallTarget& /*target*/, const std::string& /*text*/,
                              std::int32_t /*color*/) {}
void HostObserver::OnMessageBox(const std::string& /*title*/, const std::string& /*text*/,
                                MessageIcon /*icon*/) {}
void HostObserver::OnMakeAlias(const CallTarget& /*target*/, const std::string& /*name*/,
                               const std::string& /*value*/, const std::string& /*class_name*/) {}
void HostObserver::OnCallCommand(const CallTarget& /*target*/, std::int32_t /*id*/,
                                 const std::vector<std::string>& /*params*/) {}
void HostObserver::OnDialogShown() {}
void HostObserver::OnDumpFile(const std::string& /*name*/, const std::string& /*content*/) {}
void HostObserver::OnPluginCommandStart(std::int32_t /*handle*/, std::int32_t /*com_id*/,
                                        const std::string& /*com_str*/) {}
void HostObserver::OnPluginCommandEnd(std::int32_t /*handle*/, std::int32_t /*com_id*/,
                                      const std::string& /*com_str*/,
                                      const std::optional<std::string>& /*error*/) {}

void HostObserver::OnHostWarning(const std::string& /*warning*/) {}

}  // namespace vesk
