/*
 * Sets the standard streams to binary and runs the stored cleanup before a signal ends the
 * process; the remaining calls do nothing here.
 */
#include <fcntl.h>
#include <io.h>

#include <csignal>

#include "system/process_signals.h"

namespace vesk {

namespace {

void (*volatile signal_cleanup)() noexcept = nullptr;

void StopBySignal(int signal_number) {
  if (signal_cleanup != nullptr) signal_cleanup();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

}  // namespace

void PrepareStandardStreams() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) ::_setmode(descriptor, _O_BINARY);
}

void StopOnSignals(void (*cleanup)() noexcept) {
  signal_cleanup = cleanup;
  for (const int signal_number : {SIGINT, SIGTERM}) {
    // signal() tells the earlier handler only by replacing it, so an ignored signal is set back to
    // ignored.
    if (std::signal(signal_number, StopBySignal) == SIG_IGN) std::signal(signal_number, SIG_IGN);
  }
}

void EndAsBrokenPipe() {}

struct SignalsHeld::Previous {};

SignalsHeld::SignalsHeld() = default;

SignalsHeld::~SignalsHeld() = default;

}  // namespace vesk
