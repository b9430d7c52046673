/*
 * Carries SIGINT and SIGTERM out of the signal handler as one byte each through a pipe, whose read
 * end a socket notifier watches, so that the reaction runs as ordinary event loop code.
 */
#include "proxy/signal_quit.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>

namespace vesk {
namespace {

int signal_pipe[2] = {-1, -1};

void WriteSignal(int signal_number) {
  const char byte = static_cast<char>(signal_number);
  // Nothing more can be done in a signal handler when the pipe is full: a
  // signal is already waiting there.
  [[maybe_unused]] const ssize_t written = ::write(signal_pipe[1], &byte, 1);
}

}  // namespace

bool HandleTerminationSignals(std::function<void(int)> on_signal) {
  // Non-blocking, so that a full pipe cannot stall the handler and the read loop below ends once
  // the pipe is empty.
  if (::pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  auto* notifier =
      new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                   [on_signal = std::move(on_signal)] {
                     char byte = 0;
                     // One activation may find several bytes: SIGINT then SIGTERM gives
                     // on_signal(2), then on_signal(15).
                     while (::read(signal_pipe[0], &byte, 1) == 1) {
                       if (on_signal) {
                         on_signal(byte);
                       } else {
                         QCoreApplication::quit();
                       }
                     }
                   });
  // Installed last, as the handler needs the pipe.
  struct sigaction action {};
  action.sa_handler = WriteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return ::sigaction(SIGINT, &action, nullptr) == 0 && ::sigaction(SIGTERM, &action, nullptr) == 0;
}

}  // namespace vesk
