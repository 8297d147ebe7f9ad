// The engine's own link to a printer: a network printer behind it is asked
// again as the link's clock goes on, so that a print waiting for it to come
// back sees it come back.
#include "engine/printer_link.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/printers/ipp_printer.h"
#include "platform/printers/printer_port.h"
#include "support/fake_ipp_link.h"
#include "support/manual_clock.h"

namespace quillet {
namespace {

TEST(ChannelLink, ANetworkPrinterIsAskedAgainAsItsClockGoesOn) {
  test::FakeSystem system;
  system.answer = system.Ready();
  system.up = false;
  PrinterChannel channel(std::make_unique<IppPrinterTarget>(
      std::make_unique<test::FakeLink>(system), "ann", IppAnswer{}));
  test::ManualClock clock;
  ChannelLink link(channel, clock);
  EXPECT_EQ(link.State(), PrinterStates::Off);
  {
    std::lock_guard lock(system.m);
    system.up = true;
  }
  EXPECT_EQ(link.State(), PrinterStates::Off) << "asked again too soon";
  clock.Advance(IppPrinterTarget::kAskEveryMs);
  EXPECT_EQ(link.State(), PrinterStates::Ready);
}

}  // namespace
}  // namespace quillet
