#include "platform/os/tick_flags.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace quillet {
namespace {

using namespace std::chrono_literals;

// Waits (up to a generous bound, the machine may be busy) for a flag.
bool RaisedWithin(TickFlags& t, int flag, std::chrono::milliseconds bound) {
  auto end = std::chrono::steady_clock::now() + bound;
  while (std::chrono::steady_clock::now() < end) {
    if (t.Take(flag)) return true;
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

TEST(TickFlags, EachFlagIsTakenOncePerRaise) {
  TickFlags t(1h);  // the thread never ticks during this test
  EXPECT_TRUE(t.Take(0));
  EXPECT_FALSE(t.Take(0));
  EXPECT_TRUE(t.Take(1)) << "the flags are apart";
  t.Raise(1);
  EXPECT_FALSE(t.Take(0));
  EXPECT_TRUE(t.Take(1));
  EXPECT_FALSE(t.Take(1));
}

TEST(TickFlags, TheThreadRaisesThemAgainAndAgain) {
  TickFlags t(5ms);
  for (int round = 0; round < 3; ++round) {
    EXPECT_TRUE(RaisedWithin(t, 0, 5s)) << round;
    EXPECT_TRUE(RaisedWithin(t, 1, 5s)) << round;
  }
}

TEST(TickFlags, EndsAtOnceWithALongPeriod) {
  auto start = std::chrono::steady_clock::now();
  { TickFlags t(1h); }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 30s) << "the destructor slept out its period";
}

}  // namespace
}  // namespace quillet
