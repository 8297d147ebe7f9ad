// The write the device and command targets share.
#include "platform/printers/target_io.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace quillet {

// write(2) with SIGPIPE held back: a reader that has gone (a FIFO's, a
// command's) gives EPIPE here and can never end the program.
ssize_t WriteHoldingSigpipe(int fd, const char* data, size_t size) {
  sigset_t pipeOnly, old, pendingBefore;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeOnly, &old);
  sigpending(&pendingBefore);
  const bool wasPending = sigismember(&pendingBefore, SIGPIPE) == 1;
  ssize_t n;
  do {
    n = ::write(fd, data, size);
  } while (n < 0 && errno == EINTR);
  const int saved = errno;
  if (n < 0 && saved == EPIPE && !wasPending) {
    struct timespec zero {
      0, 0
    };
    while (sigtimedwait(&pipeOnly, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = saved;
  return n;
}

}  // namespace quillet
