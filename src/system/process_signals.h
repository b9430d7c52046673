// How the vesk command meets the system's signals (on Windows, the few that
// its C library gives) and its standard streams.
#pragma once

#include <memory>

namespace vesk {

// Readies the standard streams before anything is read or written. POSIX: a
// standard descriptor that the command was started without is opened on
// /dev/null the wrong way round, so that no file the command opens takes its
// number (and gets the text meant for it), and every use of it fails and is
// reported as a failure of that stream. Windows: binary mode, so that bytes
// and line ends pass as they are.
void PrepareStandardStreams();

// On an interrupt or a request to end (SIGINT, SIGTERM, and SIGHUP where
// there is one; not one that the caller has the command ignore), runs
// `cleanup`, which must be safe in a signal handler, and then ends the
// process as the signal would have. A reader of an output that has gone
// shows as EPIPE where the output is written, not as a signal.
void StopOnSignals(void (*cleanup)() noexcept);

// Ends the process as a filter in a pipeline does when its reader has gone:
// by SIGPIPE, without a message. Returns where there is no such signal, and
// the caller ends with its failure status.
void EndAsBrokenPipe();

// Holds back every signal of the calling thread while it lives, so that a
// handler never runs between two steps that it must see together. Does
// nothing on Windows, whose handlers run on a thread of their own.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  struct Previous;
  std::unique_ptr<Previous> previous_;
};

}  // namespace vesk
