/*
 * Fills missing standard descriptors, routes ending signals through one handler that runs the
 * stored cleanup, and blocks signals for a scope by saving and restoring the thread's mask.
 */
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "system/process_signals.h"

namespace vesk {

namespace {

void (*volatile signal_cleanup)() noexcept = nullptr;

void StopBySignal(int signal_number) {
  if (signal_cleanup != nullptr) signal_cleanup();
  // The default action is restored first, or the raise would lead back here.
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

}  // namespace

void PrepareStandardStreams() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", descriptor == 0 ? O_WRONLY : O_RDONLY);
    // open gives the lowest free number, which is usually the missing one itself; then nothing
    // needs moving.
    if (opened >= 0 && opened != descriptor) {
      ::dup2(opened, descriptor);
      ::close(opened);
    }
  }
}

void StopOnSignals(void (*cleanup)() noexcept) {
  // Stored before any handler is set, so that an early signal finds it.
  signal_cleanup = cleanup;
  std::signal(SIGPIPE, SIG_IGN);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction current {};
    if (::sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
      std::signal(signal_number, StopBySignal);
    }
  }
}

void EndAsBrokenPipe() {
  // StopOnSignals ignores SIGPIPE, and an ignored signal would not end the process.
  std::signal(SIGPIPE, SIG_DFL);
  std::raise(SIGPIPE);
}

struct SignalsHeld::Previous {
  sigset_t mask;
};

SignalsHeld::SignalsHeld() : previous_(std::make_unique<Previous>()) {
  sigset_t all;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, &previous_->mask);
}

// Puts back the saved mask instead of unblocking everything, so holds can nest.
SignalsHeld::~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_->mask, nullptr); }

}  // namespace vesk
