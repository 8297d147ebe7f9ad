// A clock of the test's own for what takes one (the printer targets, the
// engine's channel link): its time moves only by its sleeps and by Advance,
// and a sleep takes at most realMsPerSleep of the host's time, so that a
// wait on a real process still gives that process time to run.
#pragma once

#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/os/clock.h"

namespace quillet::test {

class ManualClock final : public Clock {
 public:
  explicit ManualClock(int realMsPerSleep = 0) : realMsPerSleep_(realMsPerSleep) {}
  int64_t NowMs() override { return nowMs_; }
  void Sleep(int ms) override {
    nowMs_ += ms;
    if (realMsPerSleep_ > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(realMsPerSleep_));
  }
  void Advance(int64_t ms) { nowMs_ += ms; }

 private:
  const int realMsPerSleep_;
  int64_t nowMs_ = 0;
};

}  // namespace quillet::test
