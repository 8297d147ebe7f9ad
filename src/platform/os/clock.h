// The time a wait is measured on, and the wait itself. The printer targets
// take one when they are opened, and every pause of theirs goes through it:
// real time unless a test hands a target a clock of its own, on which a
// pause takes no real time.
#pragma once

#include <cstdint>

namespace quillet {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds from a fixed point that never goes back.
  virtual int64_t NowMs() = 0;
  // Waits ms (a signal does not cut the wait short).
  virtual void Sleep(int ms) = 0;
};

// The host's monotonic clock and its sleeps. It keeps no state.
Clock& RealTime();

}  // namespace quillet
