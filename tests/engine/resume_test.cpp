// The sheets of a printing file and the one a lost job goes on from: the
// latest sheet wholly before the first byte the printer may not have kept,
// by the bytes it processed or the sheets it did, the file's first without a
// report; a log of many sheets keeps a bounded number and still never picks
// one past that byte.
#include "engine/resume.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/context.h"
#include "platform/os/io_code.h"
#include "platform/printers/printer_port.h"
#include "printing/dialogue_operator.h"
#include "support/rig.h"

namespace quillet {
namespace {

using test::Rig;
using test::RigOptions;

// A printer whose job can be lost: it takes every byte.
class ResumablePrinter : public PrinterTarget {
 public:
  IoCodes Write(std::string_view) override { return IoCodes::Ok; }
  PrinterStates State() override { return PrinterStates::Ready; }
  bool Interactive() const override { return true; }
  bool Resumable() const override { return true; }
  bool LosesJobs() const override { return true; }
};

RigOptions Resumable() {
  RigOptions options;
  options.target = [] { return std::make_unique<ResumablePrinter>(); };
  return options;
}

// Writes sheets of 100 bytes (99 and a form feed) after 10 bytes of set-up,
// noting each; the file starts at offset 10.
void PrintSheets(Context& ctx, SheetLog& log, int sheets) {
  for (int i = 0; i < sheets; ++i) {
    const std::string sheet = std::string(99, 'x') + '\f';
    ctx.CurrentJob.ProgressCells = i % 20;
    log.Note(sheet);
    (void)PrinterWrite(ctx.dos, sheet);
  }
}

TEST(SheetLogTest, TheLatestSheetThePrinterKept) {
  struct Case {
    const char* name;
    LostJob lost;
    int64_t sheet;  // chosen, from 1
    int fileIndex = 1;
  } cases[] = {
      {"no report", {0, false, 0, -1}, 1},
      {"bytes before the file", {0, true, 5, -1}, 1},
      {"bytes within sheet 4", {0, true, 10 + 350, -1}, 4},
      {"bytes at sheet 4's start", {0, true, 10 + 300, -1}, 4},
      {"sheets done from the job's start", {0, false, 0, 6}, 7},
      {"sheets done of a job begun at sheet 3", {10 + 200, false, 0, 2}, 5},
      {"sheets done of a job begun at the second file's start", {10, false, 0, 3}, 4, 2},
      // The job began in the first file: its sheets come before these.
      {"sheets done of a job begun before the second file", {0, false, 0, 3}, 1, 2},
      {"the later of the two", {0, true, 10 + 250, 5}, 6},
      {"a job begun at no sheet start says nothing by sheets", {10 + 250, false, 0, 4}, 1},
  };
  for (const Case& c : cases) {
    Rig rig(Resumable());
    Context& ctx = *rig.ctx;
    ctx.CurrentJob.FileIndex = c.fileIndex;
    (void)PrinterWrite(ctx.dos, std::string(10, 's'));
    PlatformLink link(ctx.dos);
    DialogueOperator op(ctx);
    SheetLog log(link, op);
    ASSERT_TRUE(log.Active());
    PrintSheets(ctx, log, 9);
    const SheetStart& from = log.Choose(c.lost, ctx.CurrentJob.FileIndex <= 1);
    EXPECT_EQ(from.number, c.sheet) << c.name;
    EXPECT_EQ(from.offset, uint64_t(10 + 100 * (c.sheet - 1))) << c.name;
    EXPECT_EQ(from.cells, int((c.sheet - 2 + 20) % 20) * (c.sheet > 1)) << c.name;
  }
}

TEST(SheetLogTest, ManySheetsKeepABoundedLogAndNeverGoPastTheKeptByte) {
  Rig rig(Resumable());
  Context& ctx = *rig.ctx;
  PlatformLink link(ctx.dos);
  DialogueOperator op(ctx);
  SheetLog log(link, op);
  PrintSheets(ctx, log, 10000);
  for (int64_t kept : {1, 50, 4095, 9000, 9999, 10000}) {
    const SheetStart& from = log.Choose(LostJob{0, true, uint64_t(kept - 1) * 100 + 50, -1}, true);
    EXPECT_LE(from.number, kept) << kept;
    EXPECT_GT(from.number, kept - 8) << kept;
    EXPECT_EQ(from.offset, uint64_t(from.number - 1) * 100) << kept;
  }
}

// A printer that picks up where it failed (a capture file) waits like a
// resumable one but loses nothing: no sheet is logged on the way.
class PicksUpPrinter : public ResumablePrinter {
 public:
  bool LosesJobs() const override { return false; }
};

TEST(SheetLogTest, NothingIsLoggedForAPrinterWhoseJobCannotBeLost) {
  {
    Rig rig;
    PlatformLink link(rig.ctx->dos);
    DialogueOperator op(*rig.ctx);
    SheetLog log(link, op);
    EXPECT_FALSE(log.Active());
    EXPECT_FALSE(log.Logging());
  }
  RigOptions options;
  options.target = [] { return std::make_unique<PicksUpPrinter>(); };
  Rig rig(options);
  PlatformLink link(rig.ctx->dos);
  DialogueOperator op(*rig.ctx);
  SheetLog log(link, op);
  EXPECT_TRUE(log.Active());
  EXPECT_FALSE(log.Logging());
}

}  // namespace
}  // namespace quillet
