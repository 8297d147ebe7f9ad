#include "platform/tick_flags.h"

#include <pthread.h>

#include <csignal>

namespace quillet {

TickFlags::TickFlags(std::chrono::milliseconds period) {
  for (auto& f : flags_) f.store(true, std::memory_order_relaxed);
  // The thread takes no signals: the program's handlers run on its own
  // thread, as they did before this one existed.
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  thread_ = std::thread([this, period] { Run(period); });
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

TickFlags::~TickFlags() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void TickFlags::Run(std::chrono::milliseconds period) {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!wake_.wait_for(lock, period, [this] { return stop_; })) {
    for (auto& f : flags_) f.store(true, std::memory_order_relaxed);
  }
}

}  // namespace quillet
