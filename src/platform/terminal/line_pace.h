// What a slow line (a serial terminal, a modem: any whose speed is set below
// the 38400 baud a pseudo-terminal reports by default) has had time to
// carry. The back end leaves out the pictures of an animation while the line
// is still busy with what went before, so that the title's chase or a
// growing box never queues minutes of output; what the program waits on is
// always sent.
#pragma once

#include <algorithm>
#include <cstdint>

namespace quillet {

class LinePace {
 public:
  // bytesPerSecond 0: a fast line, never busy.
  explicit LinePace(int64_t bytesPerSecond = 0) : rate_(bytesPerSecond) {}

  bool Paced() const { return rate_ > 0; }

  // True while bytes sent before are still on their way.
  bool Busy(int64_t nowMs) {
    Carry(nowMs);
    return credit_ < 0;
  }

  void Sent(int64_t bytes, int64_t nowMs) {
    if (rate_ == 0) return;
    Carry(nowMs);
    credit_ -= bytes * 1000;
  }

 private:
  // The line carries rate_ bytes a second; a quiet line saves at most one
  // second of it. Credit is counted in thousandths of a byte.
  void Carry(int64_t nowMs) {
    if (rate_ == 0) return;
    if (started_) credit_ = std::min(credit_ + (nowMs - lastMs_) * rate_, rate_ * 1000);
    started_ = true;
    lastMs_ = nowMs;
  }

  int64_t rate_;
  int64_t credit_ = 0;
  int64_t lastMs_ = 0;
  bool started_ = false;
};

// The bytes a second of a line of this many baud when it is slow enough to
// be paced (below 38400), else 0.
inline int64_t PacedBytesPerSecond(int64_t baud) {
  return baud > 0 && baud < 38400 ? baud / 10 : 0;
}

}  // namespace quillet
