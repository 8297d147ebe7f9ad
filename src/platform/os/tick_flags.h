// Flags that a background thread raises once per period. A loop that must
// look at something now and then (a print asks KeyWaiting once per line)
// takes a flag instead of reading the clock: a plain load per line, no
// system call, and the look still happens within one period.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace quillet {

class TickFlags {
 public:
  // Two flags, both raised at the start and every period after.
  explicit TickFlags(std::chrono::milliseconds period);
  // Stops the thread at once (it does not sleep out its period).
  ~TickFlags();
  TickFlags(const TickFlags&) = delete;
  TickFlags& operator=(const TickFlags&) = delete;

  // True when the flag was raised since it was last taken; takes it.
  bool Take(int flag) {
    if (always_) return true;
    std::atomic<bool>& f = flags_[flag];
    if (!f.load(std::memory_order_relaxed)) return false;
    f.store(false, std::memory_order_relaxed);
    return true;
  }
  // Raises a flag now, so that the next Take of it is true.
  void Raise(int flag) { flags_[flag].store(true, std::memory_order_relaxed); }

  static constexpr int kCount = 2;

 private:
  void Run(std::chrono::milliseconds period);

  std::atomic<bool> flags_[kCount];
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool always_ = false;  // no thread was to be had
  std::thread thread_;
};

}  // namespace quillet
