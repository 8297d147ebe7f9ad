// SIGTERM held back and looked for.
#include "platform/os/cancel_signal.h"

#include <ctime>

namespace quillet {

static_assert(kCancelSignalNumber == SIGTERM);

namespace {

sigset_t TermOnly() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

CancelSignal::CancelSignal() {
  const sigset_t term = TermOnly();
  sigprocmask(SIG_BLOCK, &term, &before_);
}

CancelSignal::~CancelSignal() {
  // A SIGTERM still waiting would end the filter as the mask is undone.
  const sigset_t term = TermOnly();
  const timespec now{0, 0};
  while (sigtimedwait(&term, nullptr, &now) == SIGTERM) {
  }
  sigprocmask(SIG_SETMASK, &before_, nullptr);
}

bool CancelSignal::Raised() {
  if (raised_) return true;
  sigset_t pending;
  sigemptyset(&pending);
  raised_ = sigpending(&pending) == 0 && sigismember(&pending, SIGTERM) == 1;
  return raised_;
}

}  // namespace quillet
