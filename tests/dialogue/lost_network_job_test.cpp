// A network printer that loses its job in the middle of a print: "Printer
// not on!" shows with where the print goes on, and after Enter (the printer
// back) a new job opens with the printer set-up in effect there and goes on
// from the latest sheet the printer reported it had: by the bytes it had
// processed or the sheets it had done, and from the start of the printing
// file when it reported nothing. Sheets may come twice; no line is missed,
// and the screen at the end is the one of a print without the fault.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogue/dialogue_loop.h"
#include "dialogue/startup.h"
#include "platform/printers/ipp_printer.h"
#include "support/case_name.h"
#include "support/fake_ipp_link.h"
#include "support/rig.h"

namespace quillet {
namespace {

using test::FakeLink;
using test::FakeSystem;
using test::PrintTo;
using test::Rig;
using test::RigOptions;

std::string Numbered(const char* stem, int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += std::string(stem) + " " + std::to_string(i) + "\r\n";
  return text;
}

const std::string kBig = Numbered("alpha", 30000);
const std::string kSmall = Numbered("beta", 40);
const std::string kMashSetUp("\x1b\x33\x12\x0f\x1bM\x1bS\0", 9);

struct LossCase {
  const char* name;
  std::string a, b;  // A.TXT and B.TXT
  std::string keys;  // up to the print
  int lostAfter;     // bytes the printer takes before it goes away (-1: all)
  IppJobReport report;
  std::string fileMark;  // the first bytes of the file that printed when the job was lost
  std::string setUp;     // the printer set-up the new job starts with
};

IppJobReport Report(int64_t kOctets, int64_t impressions) {
  IppJobReport r;
  r.found = true;
  r.kOctets = kOctets;
  r.impressions = impressions;
  return r;
}

// The offsets where the sheets of the file beginning at start begin: its
// start, then after each form feed.
std::vector<size_t> SheetStarts(const std::string& stream, size_t start) {
  std::vector<size_t> starts{start};
  for (size_t at = stream.find('\f', start); at != std::string::npos;
       at = stream.find('\f', at + 1))
    starts.push_back(at + 1);
  return starts;
}

class LostNetworkJob : public testing::TestWithParam<LossCase> {
 protected:
  // Runs the dialogue; screen gets what the user saw at the last key wait.
  static int Run(Rig& rig, const LossCase& c, std::string& screen) {
    rig.c.Write("A.TXT", c.a);
    rig.c.Write("B.TXT", c.b);
    SaveScreen(rig.ctx->dos, 1);
    DrawMainScreen(*rig.ctx);
    auto before = rig.backend.onWait;
    rig.backend.onWait = [&, before](int n) {
      if (before) before(n);
      screen = rig.ScreenDump();
    };
    return rig.Run([&] { DialogueLoop(*rig.ctx); });
  }
};

TEST_P(LostNetworkJob, GoesOnFromASheetThePrinterKept) {
  const LossCase& c = GetParam();
  std::string captured, faultless;
  {
    Rig rig;
    rig.Keys(c.keys);
    rig.backend.HoldUntilMs(1000000);
    rig.Keys("x");
    ASSERT_EQ(Run(rig, c, faultless), 0);
    captured = rig.Printed();
  }

  FakeSystem system;
  system.answer = system.Ready();
  system.failSendAfter = c.lostAfter;
  system.failFinish = c.lostAfter < 0;
  system.report = c.report;
  system.sendWaitsForReport = c.report.found;
  RigOptions options;
  options.target = [&] {
    return std::make_unique<IppPrinterTarget>(std::make_unique<FakeLink>(system), "ann",
                                              system.answer);
  };
  Rig rig(options);
  std::string said;  // the title line while "Printer not on!" showed
  rig.backend.onWait = [&](int) {
    if (!said.empty() || rig.ScreenDump().find("Printer not on!") == std::string::npos) return;
    said = rig.Row(9);
    {
      std::lock_guard lock(system.m);
      system.up = true;  // the printer is back
    }
    // Enter as soon as the printer is back: the printer is asked afresh, and
    // the print goes on at the first Enter.
    rig.Keys("\r");
    rig.backend.HoldUntilMs(1000000);
    rig.Keys("x");
  };
  rig.Keys(c.keys);
  std::string screen;
  ASSERT_EQ(Run(rig, c, screen), 0);

  ASSERT_EQ(system.jobs.size(), 2u);
  const std::string lost = system.jobs[0].substr(0, system.jobs[0].size() - 6);  // "<lost>"
  EXPECT_EQ(captured.compare(0, lost.size(), lost), 0);
  // The sheet the print goes on from: the latest one wholly before the
  // first byte the printer may not have, by its report.
  const size_t fileStart = captured.find(c.fileMark);
  ASSERT_NE(fileStart, std::string::npos);
  const std::vector<size_t> sheets = SheetStarts(captured, fileStart);
  size_t safe = fileStart;
  if (c.report.kOctets > 0) safe = std::max<size_t>(safe, (c.report.kOctets - 1) * 1024);
  if (c.report.impressions > 0) safe = std::max(safe, sheets[c.report.impressions]);
  size_t sheet = 0;
  while (sheet + 1 < sheets.size() && sheets[sheet + 1] <= safe) ++sheet;
  ASSERT_LT(sheets[sheet], lost.size());
  const std::string where = sheet == 0
                                ? "Printing goes on from the start of the file."
                                : "Printing goes on from sheet " + std::to_string(sheet + 1) + ".";
  EXPECT_NE(said.find(where), std::string::npos) << said;
  EXPECT_EQ(system.jobs[1], c.setUp + captured.substr(sheets[sheet]));
  EXPECT_EQ(system.tickets[1].name, "Quillet! A.TXT");
  EXPECT_EQ(screen, faultless);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, LostNetworkJob,
    testing::Values(
        LossCase{"NumberedWithoutReport", kBig, "", "\r{F1}", 300000, {}, "alpha 1\r\n", ""},
        LossCase{"NumberedByBytesProcessed", kBig, "", "\r{F1}", 300000, Report(200, -1),
                 "alpha 1\r\n", ""},
        LossCase{"NumberedBySheetsDone", kBig, "", "\r{F1}", 300000, Report(-1, 100), "alpha 1\r\n",
                 ""},
        // Lost in the second file: its own style (a reset and style '0', a
        // reset too) comes first.
        LossCase{"StackedInTheSecondFile",
                 kSmall,
                 kBig,
                 "\r{F4}{Right}\r\r\r\rn{F1}y",
                 300000,
                 {},
                 "alpha 1\r\n",
                 "\x1b@\x1b@"},
        // Lost with every byte sent, before the printer said it had them.
        LossCase{"NumberedAtTheJobsEnd", kBig, "", "\r{F1}", -1, {}, "alpha 1\r\n", ""},
        LossCase{"StackedAtTheJobsEnd",
                 kSmall,
                 kBig,
                 "\r{F4}{Right}\r\r\r\rn{F1}y",
                 -1,
                 {},
                 "alpha 1\r\n",
                 "\x1b@\x1b@"},
        // The mash set-up, without the test byte sent before it.
        LossCase{"MashedByBytesProcessed", kBig, "", "\r\r\ry{F1}", 300000, Report(100, -1),
                 std::string(31, ' ') + "( Column 1 )", kMashSetUp},
        LossCase{"MashedAtTheJobsEnd",
                 kBig,
                 "",
                 "\r\r\ry{F1}",
                 -1,
                 {},
                 std::string(31, ' ') + "( Column 1 )",
                 kMashSetUp}),
    [](const testing::TestParamInfo<LossCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillet
