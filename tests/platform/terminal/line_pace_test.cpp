// A slow line's pace: what it has carried after a time, and which speeds
// are paced at all.
#include "platform/terminal/line_pace.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(LinePace, BusyUntilTheLineHasCarriedWhatWasSent) {
  LinePace line(240);  // 2400 baud
  EXPECT_FALSE(line.Busy(0));
  line.Sent(1200, 0);  // five seconds of it
  EXPECT_TRUE(line.Busy(1000));
  EXPECT_TRUE(line.Busy(4990));
  EXPECT_FALSE(line.Busy(5000));
  // A quiet minute saves one second of the line, not sixty.
  line.Sent(0, 65000);
  line.Sent(1200, 65000);
  EXPECT_TRUE(line.Busy(68990));
  EXPECT_FALSE(line.Busy(69000));

  LinePace fast;
  fast.Sent(1000000, 0);
  EXPECT_FALSE(fast.Busy(0));
}

TEST(LinePace, OnlyLinesBelowAPseudoTerminalsSpeedArePaced) {
  const struct {
    int64_t baud, bytesPerSecond;
  } cases[] = {{300, 30}, {2400, 240}, {19200, 1920}, {38400, 0}, {115200, 0}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(PacedBytesPerSecond(c.baud), c.bytesPerSecond) << c.baud;
}

}  // namespace
}  // namespace quillet
