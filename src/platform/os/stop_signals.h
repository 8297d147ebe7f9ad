// A stop asked by a signal, for a program that runs without a screen:
// SIGINT, SIGTERM and SIGHUP leave their number in a flag that the run
// looks at between lines and pauses, and cut a blocked read or write short
// so that it comes back to look; a reader gone away (SIGPIPE) is a failed
// write, not the end of the program.
#pragma once

#include <csignal>

namespace quillet {

// The number of the signal that asked for the stop (SIGINT, SIGTERM,
// SIGHUP), 0 while none has.
using StopFlag = volatile std::sig_atomic_t;

// A reader gone away (SIGPIPE) makes a write fail, and no longer ends the
// program unheard.
void IgnoreBrokenPipe();

// Sends the stop signals to the flag it returns, the one of the process (a
// signal handler takes no argument). A signal the program was started with
// ignored (nohup) stays ignored. A broken pipe is ignored too.
const StopFlag& CatchStopSignals();

// The exit status of a run that a stop ended: 128 and the signal's number,
// an interrupt's when no signal asked for it.
int StoppedStatus(const StopFlag& stop);

}  // namespace quillet
