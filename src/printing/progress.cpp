// The progress display of a printing file: the Esc hint in the prompt area,
// which file of the job prints, and a bar of 20 cells. The bar is console
// text, so its cells go at the console cursor; the prompts that may appear
// meanwhile use direct writes and leave that cursor where the last cell put
// it.
#include "printing/progress.h"

#include <string>

#include "core/context.h"
#include "core/screen_areas.h"
#include "platform/console/keys.h"
#include "platform/console/screen.h"

namespace quillet {

namespace {

constexpr int kCells = 20;
constexpr int kBarRow = kMessageRow2;
constexpr int kBarCol = 31;
constexpr char kFilledCell[] = "\xDB";

// Console colours (CGA order).
constexpr int kLightGreen = 10;
constexpr int kYellow = 14;
constexpr int kWhite = 15;

void WriteEscHint(Context& ctx) {
  Platform& p = ctx.dos;
  const uint8_t text = Colour(ctx, Role::Words);
  WriteAt(p, kPromptRow, 57, text, "Press ");
  WriteNext(p, Colour(ctx, Role::Key), "Esc ");
  WriteNext(p, text, "to");
  WritePromptLine(ctx, kPromptRow2, Role::Words, "stop printing.");
}

void WritePrintTitle(Context& ctx) {
  Platform& p = ctx.dos;
  const uint8_t words = Colour(ctx, Role::Value);
  if (ctx.StackIndex == 1) {
    WriteMessageLine(ctx, kMessageRow, Role::Value, "Printing");
    return;
  }
  const uint8_t numbers = Colour(ctx, Role::Words);
  WriteAt(p, kMessageRow, 31, words, "Printing file ");
  WriteNext(p, numbers, std::to_string(ctx.CurrentJob.FileIndex));
  WriteNext(p, words, " of ");
  WriteNext(p, numbers, std::to_string(ctx.StackIndex));
}

// The empty track, four groups of five cells whose fifth cell marks the
// quarter.
void WriteTrack(Context& ctx) {
  Platform& p = ctx.dos;
  for (int group = 0; group < 4; ++group) {
    WriteConsole(p, "\xB1\xB1\xB1\xB1");
    if (ctx.ColorDisplay) {
      SetTextColor(p, kLightGreen);
      WriteConsole(p, "\xB1");
      SetTextColor(p, kYellow);
    } else {
      WriteConsole(p, "\xB2");
    }
  }
  if (ctx.ColorDisplay) {
    SetTextColor(p, kWhite);
    WriteConsole(p, " 100%");
    SetTextColor(p, kYellow);
  } else {
    WriteConsole(p, " 100%");
  }
}

void DrawCell(Context& ctx) {
  WriteConsole(ctx.dos, kFilledCell);
  ++ctx.CurrentJob.ProgressCells;
}

}  // namespace

void StartProgress(Context& ctx) {
  Platform& p = ctx.dos;
  ctx.CurrentJob.ProgressCells = 0;
  ClearPromptArea(ctx);
  WriteEscHint(ctx);
  ClearMessageArea(ctx);
  WritePrintTitle(ctx);
  SetCursor(p, kCursorHidden);
  WriteAt(p, kBarRow, 28, Colour(ctx, Role::Key), "0%");
  MoveCursor(p, kBarCol, kBarRow);
  SetValueTextColours(ctx);  // the bar's cells: yellow on blue or white on black
  WriteTrack(ctx);
  MoveCursor(p, kBarCol, kBarRow);
}

void ProgressTick(Context& ctx) {
  auto& job = ctx.CurrentJob;
  ++job.ProgressCount;
  if (job.ProgressCount >= job.ProgressStep && job.ProgressCells < kCells) {
    DrawCell(ctx);
    job.ProgressCount = 0;
  }
}

void ProgressFinish(Context& ctx) {
  while (ctx.CurrentJob.ProgressCells < kCells) DrawCell(ctx);
}

void ShowStopHint(Context& ctx) {
  ClearPromptArea(ctx);
  WriteEscHint(ctx);
}

void RestoreProgress(Context& ctx, int cells, int64_t count) {
  StartProgress(ctx);
  while (ctx.CurrentJob.ProgressCells < cells && ctx.CurrentJob.ProgressCells < kCells)
    DrawCell(ctx);
  ctx.CurrentJob.ProgressCount = count;
}

}  // namespace quillet
