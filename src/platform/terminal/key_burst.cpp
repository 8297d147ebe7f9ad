// The paste burst filter: a window of the last 20 ms of keys.
#include "platform/terminal/key_burst.h"

#include <cstddef>

namespace quillet {

namespace {

bool IsKey(const RawEvent& e) {
  return e.kind == RawEvent::Kind::Char || e.kind == RawEvent::Kind::Extended;
}

// Takes the last n keys off the queue (the newest: the program has taken
// only older ones), leaving mouse events in place.
void TakeBack(std::deque<RawEvent>& queue, std::size_t n) {
  for (auto it = queue.end(); n > 0 && it != queue.begin();) {
    --it;
    if (!IsKey(*it)) continue;
    it = queue.erase(it);
    --n;
  }
}

}  // namespace

void KeyBurstFilter::Admit(std::deque<RawEvent>& fresh, int64_t nowMs,
                           std::deque<RawEvent>& queue) {
  for (const RawEvent& e : fresh) {
    if (!IsKey(e)) {
      queue.push_back(e);
      continue;
    }
    const bool goesOn = inBurst_ && nowMs - lastKeyMs_ < kBurstMs;
    lastKeyMs_ = nowMs;
    if (goesOn) continue;
    inBurst_ = false;
    while (!recent_.empty() && recent_.front() <= nowMs - kBurstMs) recent_.pop_front();
    if (static_cast<int>(recent_.size()) == kBurstKeys) {
      inBurst_ = true;
      TakeBack(queue, recent_.size());
      recent_.clear();
      continue;
    }
    recent_.push_back(nowMs);
    queue.push_back(e);
  }
  fresh.clear();
}

}  // namespace quillet
