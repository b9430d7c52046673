// Keeps a Qt TCP server accepting after an accept fails. Out of descriptors
// (EMFILE), QTcpServer pauses accepting and never resumes on its own, so one
// burst of connections would end all new ones until a restart.
#pragma once

#include <QTcpServer>
#include <functional>
#include <string>

namespace vesk {

// How long a server waits after a failed accept before it accepts again.
inline constexpr int kAcceptRetryMs = 250;

// From now on, `server` accepts again `retry_ms` after each failed accept,
// for as long as accepts fail. `note` hears one line for the first failure of
// a run (its reason) and one once a connection is accepted again, with the
// number of failures between.
void RetryFailedAccepts(QTcpServer& server, std::function<void(const std::string&)> note,
                        int retry_ms = kAcceptRetryMs);

}  // namespace vesk
