// Real time: the host's monotonic clock, and sleeps resumed after a signal.
#include "platform/os/clock.h"

#include <cerrno>
#include <chrono>
#include <ctime>

namespace quillet {

namespace {

class RealClock final : public Clock {
 public:
  int64_t NowMs() override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
  void Sleep(int ms) override {
    if (ms <= 0) return;
    struct timespec t {
      ms / 1000, (ms % 1000) * 1000000L
    };
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
  }
};

}  // namespace

Clock& RealTime() {
  static RealClock clock;
  return clock;
}

}  // namespace quillet
