// The progress display: its texts, track and attributes in colour and
// monochrome, the cells of the worked values, and a bar that goes on where
// it stopped when a prompt came in between.
#include "printing/progress.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "printing/single_column.h"
#include "support/rig.h"

namespace quillet {
namespace {

using test::Rig;
using test::RigOptions;

const std::string kTrackColour(20, '\xB1');
const std::string kTrackMono =
    "\xB1\xB1\xB1\xB1\xB2\xB1\xB1\xB1\xB1\xB2\xB1\xB1\xB1\xB1\xB2"
    "\xB1\xB1\xB1\xB1\xB2";

// Filled cells on row 10 from column 31.
int FilledCells(const Rig& rig) {
  int n = 0;
  while (n < 20 && rig.Row(10, 31 + n, 1) == "\xDB") ++n;
  return n;
}

TEST(StartProgressTest, SingleFileInColour) {
  Rig rig;
  auto& ctx = *rig.ctx;
  ctx.CurrentJob.ProgressCells = 7;
  StartProgress(ctx);
  EXPECT_EQ(ctx.CurrentJob.ProgressCells, 0);
  EXPECT_EQ(rig.Row(15, 57, 12), "Press Esc to");
  EXPECT_EQ(rig.AttrAt(15, 57), 0x1A);
  EXPECT_EQ(rig.AttrAt(15, 63), 0x1F);
  EXPECT_EQ(rig.AttrAt(15, 66), 0x1F);
  EXPECT_EQ(rig.AttrAt(15, 67), 0x1A);
  EXPECT_EQ(rig.AttrAt(15, 68), 0x1A);
  // The rest of the prompt area is blank in blue on blue.
  EXPECT_EQ(rig.Row(15, 49, 8), std::string(8, ' '));
  EXPECT_EQ(rig.AttrAt(15, 49), 0x11);
  EXPECT_EQ(rig.Row(16, 56, 14), "stop printing.");
  EXPECT_EQ(rig.AttrAt(16, 56), 0x1A);
  EXPECT_EQ(rig.Row(9, 37, 8), "Printing");
  EXPECT_EQ(rig.AttrAt(9, 37), 0x1E);
  EXPECT_EQ(rig.AttrAt(9, 36), 0x11);
  EXPECT_EQ(rig.Row(10, 28, 28), "0% " + kTrackColour + " 100%");
  EXPECT_EQ(rig.AttrAt(10, 28), 0x1F);
  EXPECT_EQ(rig.AttrAt(10, 29), 0x1F);
  for (int col = 31; col <= 50; ++col)
    EXPECT_EQ(rig.AttrAt(10, col), col % 5 == 0 ? 0x1A : 0x1E) << col;
  for (int col = 51; col <= 55; ++col) EXPECT_EQ(rig.AttrAt(10, col), 0x1F) << col;
  const CursorState cursor = GetCursorState(*rig.platform);
  EXPECT_TRUE(cursor.hidden);
  EXPECT_EQ(cursor.col, 31);
  EXPECT_EQ(cursor.row, 10);
  // The first cell is drawn in the cell colours at the cursor.
  ctx.CurrentJob.ProgressStep = 1;
  ProgressTick(ctx);
  EXPECT_EQ(rig.Row(10, 31, 2), "\xDB\xB1");
  EXPECT_EQ(rig.AttrAt(10, 31), 0x1E);
}

TEST(StartProgressTest, StackedFileInMonochrome) {
  Rig rig(RigOptions{.color = false});
  auto& ctx = *rig.ctx;
  ctx.StackIndex = 2;
  ctx.CurrentJob.FileIndex = 2;
  StartProgress(ctx);
  EXPECT_EQ(rig.Row(9, 31, 20), "Printing file 2 of 2");
  EXPECT_EQ(rig.AttrAt(9, 31), 0x0F);
  EXPECT_EQ(rig.AttrAt(9, 45), 0x07);
  EXPECT_EQ(rig.AttrAt(9, 46), 0x0F);
  EXPECT_EQ(rig.AttrAt(9, 50), 0x07);
  EXPECT_EQ(rig.AttrAt(9, 30), 0x00);
  EXPECT_EQ(rig.Row(15, 57, 12), "Press Esc to");
  EXPECT_EQ(rig.AttrAt(15, 57), 0x07);
  EXPECT_EQ(rig.AttrAt(15, 63), 0x0F);
  EXPECT_EQ(rig.AttrAt(15, 67), 0x07);
  EXPECT_EQ(rig.AttrAt(16, 56), 0x07);
  EXPECT_EQ(rig.Row(10, 28, 28), "0% " + kTrackMono + " 100%");
  EXPECT_EQ(rig.AttrAt(10, 28), 0x0F);
  for (int col = 31; col <= 55; ++col) EXPECT_EQ(rig.AttrAt(10, col), 0x0F) << col;
  ctx.CurrentJob.ProgressStep = 1;
  ProgressTick(ctx);
  EXPECT_EQ(rig.AttrAt(10, 31), 0x0F);
}

TEST(StartProgressTest, FirstOfTwoFilesInColour) {
  Rig rig;
  rig.ctx->StackIndex = 2;
  rig.ctx->CurrentJob.FileIndex = 1;
  StartProgress(*rig.ctx);
  EXPECT_EQ(rig.Row(9, 31, 20), "Printing file 1 of 2");
  EXPECT_EQ(rig.AttrAt(9, 31), 0x1E);
  EXPECT_EQ(rig.AttrAt(9, 45), 0x1A);
  EXPECT_EQ(rig.AttrAt(9, 46), 0x1E);
  EXPECT_EQ(rig.AttrAt(9, 50), 0x1A);
}

struct TickCase {
  int64_t lines;
  int64_t step;
  int cellsBeforeFinish;
};

void PrintTo(const TickCase& c, std::ostream* os) {
  *os << c.lines << " lines step " << c.step;
}

class ProgressTickTest : public testing::TestWithParam<TickCase> {};

TEST_P(ProgressTickTest, CellsForTheWorkedValues) {
  const TickCase& c = GetParam();
  Rig rig;
  auto& job = rig.ctx->CurrentJob;
  job.ProgressStep = c.step;
  job.ProgressCount = 0;
  StartProgress(*rig.ctx);
  for (int64_t i = 0; i < c.lines; ++i) ProgressTick(*rig.ctx);
  EXPECT_EQ(job.ProgressCells, c.cellsBeforeFinish);
  EXPECT_EQ(FilledCells(rig), c.cellsBeforeFinish);
  ProgressFinish(*rig.ctx);
  EXPECT_EQ(job.ProgressCells, 20);
  EXPECT_EQ(FilledCells(rig), 20);
  EXPECT_EQ(rig.Row(10, 51, 5), " 100%");
  EXPECT_EQ(GetCursorState(*rig.platform).col, 51);
}

INSTANTIATE_TEST_SUITE_P(Table, ProgressTickTest,
                         testing::Values(TickCase{100, 6, 16}, TickCase{19, 1, 19},
                                         TickCase{0, 1, 0}, TickCase{200, 11, 18},
                                         // A cell is never drawn past the 20th.
                                         TickCase{50, 1, 20}));

TEST(ProgressTickTest, CountCarriesBetweenCells) {
  Rig rig;
  auto& job = rig.ctx->CurrentJob;
  job.ProgressStep = 6;
  job.ProgressCount = 0;
  StartProgress(*rig.ctx);
  for (int i = 0; i < 5; ++i) ProgressTick(*rig.ctx);
  EXPECT_EQ(job.ProgressCells, 0);
  EXPECT_EQ(job.ProgressCount, 5);
  ProgressTick(*rig.ctx);
  EXPECT_EQ(job.ProgressCells, 1);
  EXPECT_EQ(job.ProgressCount, 0);
}

// Esc in the middle of a single file, the exit question answered N: the
// prompt writes directly, so the next cell lands right after the last one.
TEST(ProgressAfterPromptTest, NextCellFollowsTheLastOne) {
  Rig rig;
  auto& ctx = *rig.ctx;
  std::string text;
  for (int i = 0; i < 10; ++i) text += "line\r\n";
  rig.c.Write("A.TXT", text);
  ctx.CurrentJob.CurrentText.Assign("A.TXT");
  ctx.CurrentJob.ProgressStep = 1;
  ctx.CurrentJob.ProgressCount = 0;
  rig.backend.HoldUntilBytes(4 * 6);  // after four lines
  rig.backend.PushKey(27);
  rig.backend.PushKey('n');
  PrintPaged(ctx);
  EXPECT_EQ(rig.backend.PendingEvents(), 0u);
  EXPECT_EQ(ctx.CurrentJob.ProgressCells, 20);
  EXPECT_EQ(rig.Row(10, 28, 28), "0% " + std::string(20, '\xDB') + " 100%");
  // The exit question is wiped from row 11.
  EXPECT_EQ(rig.Row(11, 31, 20), std::string(20, ' '));
  EXPECT_EQ(rig.AttrAt(11, 31), 0x11);
}

// A print that goes on from an earlier sheet draws the display as it stood
// there, over whatever a prompt left, in colour and in monochrome; the next
// ticks go on from there as they did the first time.
TEST(RestoreProgressTest, DrawsTheDisplayAsItStoodThere) {
  for (const bool color : {true, false}) {
    RigOptions options;
    options.color = color;
    Rig first(options), again(options);
    for (Rig* rig : {&first, &again}) {
      rig->ctx->StackIndex = 2;
      rig->ctx->CurrentJob.FileIndex = 2;
      rig->ctx->CurrentJob.ProgressStep = 3;
      rig->ctx->CurrentJob.ProgressCount = 0;
      StartProgress(*rig->ctx);
    }
    for (int i = 0; i < 23; ++i) ProgressTick(*first.ctx);  // 7 cells, 2 lines on
    for (int i = 0; i < 50; ++i) ProgressTick(*again.ctx);
    WriteAt(again.ctx->dos, 15, 49, 0x9E, "Printer not on! Press Enter");
    WriteAt(again.ctx->dos, 9, 8, 0x1E, "Printing goes on from sheet 12.");
    RestoreProgress(*again.ctx, 7, 2);
    EXPECT_EQ(again.ScreenDump(), first.ScreenDump()) << color;
    EXPECT_EQ(again.ctx->CurrentJob.ProgressCells, 7);
    for (int i = 0; i < 4; ++i) {
      ProgressTick(*first.ctx);
      ProgressTick(*again.ctx);
    }
    EXPECT_EQ(again.ScreenDump(), first.ScreenDump()) << color;
    EXPECT_EQ(first.ctx->CurrentJob.ProgressCells, 9);
  }
}

}  // namespace
}  // namespace quillet
