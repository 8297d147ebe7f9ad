// A cancelled job: the print system sends SIGTERM. The signal is held back
// from the start and looked for between lines, so that the print can end
// its page and reset the printer before the filter exits.
#pragma once

#include <signal.h>

namespace quillet {

// The number of the signal that cancels a job (SIGTERM), for a stop flag
// set when it came.
inline constexpr int kCancelSignalNumber = 15;

class CancelSignal {
 public:
  CancelSignal();   // holds SIGTERM back from here on
  ~CancelSignal();  // takes a SIGTERM that came, then lets the signal through again
  CancelSignal(const CancelSignal&) = delete;
  CancelSignal& operator=(const CancelSignal&) = delete;
  // True once SIGTERM has come.
  bool Raised();

 private:
  sigset_t before_;
  bool raised_ = false;
};

}  // namespace quillet
