/*
 * A helper thread waits on a condition variable and raises the flags whenever a period runs out.
 * The destructor sets stop_ under the mutex, wakes the thread and joins it.
 */
#include "platform/os/tick_flags.h"

#include "platform/os/quiet_thread.h"

namespace quillet {

TickFlags::TickFlags(std::chrono::milliseconds period) {
  for (auto& f : flags_) f.store(true, std::memory_order_relaxed);
  // Without a thread every flag stays raised: the looks happen every time.
  always_ = !StartQuietThread(thread_, [this, period] { Run(period); });
}

TickFlags::~TickFlags() {
  // Joining a thread that never started would throw.
  if (always_) return;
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
