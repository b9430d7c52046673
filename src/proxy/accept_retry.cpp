/*
 * Ties two signals of the server to one shared failure count. A failed accept raises the count and
 * starts a one-shot timer that resumes accepting; a new connection reports the count and sets it
 * back to zero.
 */
#include "proxy/accept_retry.h"

#include <QTimer>
#include <memory>

namespace vesk {

void RetryFailedAccepts(QTcpServer& server, std::function<void(const std::string&)> note,
                        int retry_ms) {
  struct Run {
    std::function<void(const std::string&)> note;
    long failures = 0;
  };
  const auto run = std::make_shared<Run>(Run{std::move(note)});
  QObject::connect(&server, &QTcpServer::acceptError, &server,
                   [&server, run, retry_ms](QAbstractSocket::SocketError /*error*/) {
                     if (run->failures++ == 0 && run->note) {
                       run->note("cannot accept a connection (" +
                                 server.errorString().toStdString() + "); trying again every " +
                                 std::to_string(retry_ms) + " ms");
                     }
                     // The server is the timer's context, so its destruction cancels the call; it
                     // may also have stopped listening during the wait.
                     QTimer::singleShot(retry_ms, &server, [&server] {
                       if (server.isListening()) server.resumeAccepting();
                     });
                   });
  QObject::connect(&server, &QTcpServer::newConnection, &server, [run] {
    // newConnection also fires in normal running, when there is no run of failures to report.
    if (run->failures == 0) return;
    if (run->note) {
      run->note("accepting connections again, after " + std::to_string(run->failures) +
                (run->failures == 1 ? " failed accept" : " failed accepts"));
    }
    run->failures = 0;
  });
}

}  // namespace vesk
