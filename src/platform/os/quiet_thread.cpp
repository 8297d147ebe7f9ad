/*
 * Blocks every signal in the caller while the thread is created, because a new thread inherits its
 * creator's mask.
 */
#include "platform/os/quiet_thread.h"

#include <pthread.h>

#include <csignal>
#include <system_error>

namespace quillet {

bool StartQuietThread(std::thread& thread, std::function<void()> run) {
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  bool started = true;
  try {
    thread = std::thread(std::move(run));
  } catch (const std::system_error&) {
    started = false;
  }
  // Also undone after a failed start.
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return started;
}

}  // namespace quillet
