// Keys that come faster than anybody types are a paste the terminal did not
// mark (no bracketed paste): they are dropped, so that pasted letters never
// act as commands and a long paste does not keep the program busy beeping at
// refused keys. More than 30 keys within 20 ms make a burst; the burst goes
// on while keys keep coming less than 20 ms apart, and the keys of it still
// queued are taken back. Mouse events pass untouched.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/console/backend.h"

namespace quillet {

class KeyBurstFilter {
 public:
  static constexpr int kBurstKeys = 30;
  static constexpr int64_t kBurstMs = 20;

  // The events decoded from bytes that arrived at nowMs go onto the queue,
  // unless they belong to a burst.
  void Admit(std::deque<RawEvent>& fresh, int64_t nowMs, std::deque<RawEvent>& queue);

 private:
  std::deque<int64_t> recent_;  // when the keys queued in the last 20 ms came
  bool inBurst_ = false;
  int64_t lastKeyMs_ = 0;
};

}  // namespace quillet
