// A network printer that goes away in the middle of a print: "Printer not
// on!" shows, and after Enter (the printer back) a new job opens with the
// printer set-up the lost one had sent and goes on from where the printer
// stopped taking bytes, so that the two jobs together hold every line once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dialogue/dialogue_loop.h"
#include "dialogue/startup.h"
#include "platform/ipp_printer.h"
#include "support/fake_ipp_link.h"
#include "support/rig.h"

namespace quillet {
namespace {

using test::FakeLink;
using test::FakeSystem;
using test::Rig;
using test::RigOptions;

std::string Numbered(const char* stem, int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += std::string(stem) + " " + std::to_string(i) + "\r\n";
  return text;
}

struct LossCase {
  const char* name;
  std::string keys;   // up to the print
  int lostAfter;      // bytes the printer takes before it goes away
  std::string setUp;  // the printer set-up the new job starts with
};

class LostNetworkJob : public testing::TestWithParam<LossCase> {
 protected:
  static int Run(Rig& rig) {
    rig.c.Write("A.TXT", Numbered("alpha", 150));
    rig.c.Write("B.TXT", Numbered("beta", 40));
    SaveScreen(rig.ctx->dos, 1);
    DrawMainScreen(*rig.ctx);
    return rig.Run([&] { DialogueLoop(*rig.ctx); });
  }
};

TEST_P(LostNetworkJob, GoesOnFromWhereThePrinterStopped) {
  const LossCase& c = GetParam();
  std::string captured;
  {
    Rig rig;
    rig.Keys(c.keys);
    rig.backend.HoldUntilMs(1000000);
    rig.Keys("x");
    ASSERT_EQ(Run(rig), 0);
    captured = rig.Printed();
  }

  FakeSystem system;
  system.answer = system.Ready();
  system.failSendAfter = c.lostAfter;
  RigOptions options;
  options.target = [&] {
    return std::make_unique<IppPrinterTarget>(std::make_unique<FakeLink>(system), "ann",
                                              system.answer);
  };
  Rig rig(options);
  bool prompted = false;
  rig.backend.onWait = [&](int) {
    if (prompted || rig.ScreenDump().find("Printer not on!") == std::string::npos) return;
    prompted = true;
    std::lock_guard lock(system.m);
    system.up = true;  // the printer is back
  };
  rig.Keys(c.keys);
  rig.backend.HoldUntilMs(100000);  // Enter once the printer is back
  rig.Keys("\r");
  rig.backend.HoldUntilMs(1000000);
  rig.Keys("x");
  ASSERT_EQ(Run(rig), 0);
  EXPECT_TRUE(prompted);

  ASSERT_EQ(system.jobs.size(), 2u);
  const std::string lost = system.jobs[0].substr(0, system.jobs[0].size() - 6);  // "<lost>"
  const std::string& next = system.jobs[1];
  // The new job goes on from where the printer stopped taking bytes, after
  // the set-up in effect there (none when the set-up itself was not taken).
  const std::string rest = captured.substr(lost.size());
  ASSERT_GE(next.size(), rest.size());
  EXPECT_EQ(next.substr(next.size() - rest.size()), rest);
  const size_t setUpEnd = captured.find(c.setUp) + c.setUp.size();
  EXPECT_EQ(next.substr(0, next.size() - rest.size()),
            lost.size() >= setUpEnd ? c.setUp : std::string());
  EXPECT_EQ(system.tickets[1].name, "Quillet! A.TXT");
}

INSTANTIATE_TEST_SUITE_P(
    Paths, LostNetworkJob,
    testing::Values(LossCase{"Numbered", "\r{F1}", 1000, ""},
                    // The reset and the style '0' (a reset too) of the first file.
                    LossCase{"StackedWithItsStyle", "\r{F4}{Right}\r\r\r\rn{F1}y", 1500,
                             "\x1b@\x1b@"},
                    // The mash set-up, without the test byte sent before it.
                    LossCase{"MashedWithItsSetUp", "\r\r\ry{F1}", 3000,
                             std::string("\x1b\x33\x12\x0f\x1bM\x1bS\0", 9)}),
    [](const testing::TestParamInfo<LossCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillet
