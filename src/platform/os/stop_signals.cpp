// The stop signals' handler and the flag it sets.
#include "platform/os/stop_signals.h"

#include <signal.h>

#include <initializer_list>

namespace quillet {

namespace {

// The one process-wide variable: a signal handler takes no argument, so the
// stop it asks for is left here for the run to see.
StopFlag gStop = 0;

void OnStopSignal(int sig) {
  gStop = sig;
}

}  // namespace

const StopFlag& CatchStopSignals() {
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no restart: a blocked read or write comes back to look
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(sig, &sa, nullptr);
  }
  IgnoreBrokenPipe();
  return gStop;
}

void IgnoreBrokenPipe() {
  std::signal(SIGPIPE, SIG_IGN);
}

int StoppedStatus(const StopFlag& stop) {
  return 128 + (stop != 0 ? static_cast<int>(stop) : SIGINT);
}

}  // namespace quillet
