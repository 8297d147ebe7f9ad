// The operator prompts around printing: the printer check before a single
// file, the ready prompt before a stacked job, the probe before a mashed
// file, the exit when the printer is switched off mid-file, and the Esc
// dialogue that quits the file or leaves the program. Every way out of the
// program from here gives the user's screen back and ends with code 0.
#include "printing/printer_prompts.h"

#include <cctype>
#include <cstdint>

#include "core/context.h"
#include "core/screen_areas.h"
#include "intake/work_file.h"
#include "printing/styles.h"

namespace quillet {

namespace {

constexpr uint8_t kEnter = 13;
constexpr uint8_t kEsc = 27;
constexpr uint8_t kSpace = 32;
constexpr uint8_t kFormFeed = 0x0C;

// One key as a prompt sees it: an extended key is taken whole (its scan
// code read as well) and comes back as 0, which no prompt accepts.
uint8_t ReadPromptKey(Context& ctx) {
  uint8_t key = ReadKeyChar(ctx.dos);
  if (key == 0) {
    (void)ReadKeyChar(ctx.dos);
    return 0;
  }
  return key;
}

uint8_t ReadUpperKey(Context& ctx) {
  return static_cast<uint8_t>(std::toupper(ReadPromptKey(ctx)));
}

void Tone(Context& ctx, int hz, int ms) {
  StartTone(ctx.dos, hz);
  Pause(ctx.dos, ms);
  StopTone(ctx.dos);
}

void CloseText(Context& ctx) {
  if (ctx.CurrentJob.CurrentText.IsOpen()) ctx.CurrentJob.CurrentText.Close();
}

void FormFeedUnlessLast(Context& ctx) {
  if (ctx.CurrentJob.LastChar != kFormFeed) (void)PrinterWriteByte(ctx.dos, kFormFeed);
}

void ClearLongPrompt(Context& ctx) {
  FillBlock(ctx.dos, 9, 8, 2, 67, ctx.Attr(0x11, 0x00), ' ');
}

}  // namespace

void CheckPrinterOn(Context& ctx) {
  Platform& p = ctx.dos;
  while (PrinterState(p) == PrinterStates::Off) {
    Tone(ctx, 400, 50);
    ClearPromptArea(ctx);
    if (ctx.ColorDisplay) {
      WriteAt(p, 15, 49, 0x9E, "Printer not on!");
      WriteNext(p, 0x1A, " Press Enter");
      WriteCentred(p, 16, 49, 77, 0x1A, "when ready or Esc to quit");
    } else {
      WriteAt(p, 15, 49, 0x8F, "Printer not on!");
      WriteNext(p, 0x07, " Press Enter ");
      WriteCentred(p, 16, 49, 77, 0x07, "when ready or Esc to abort");
    }
    uint8_t key;
    do key = ReadPromptKey(ctx);
    while (key != kEnter && key != kEsc);
    if (key == kEsc) {
      ExitProgram(ctx);
    }
  }
}

void JobReadyPrompt(Context& ctx) {
  Platform& p = ctx.dos;
  SetCursor(p, 0x2000);
  ClearPromptArea(ctx);
  const uint8_t b = ctx.Attr(0x1E, 0x07);
  const uint8_t c = ctx.Attr(0x1A, 0x0F);
  const uint8_t d = ctx.Attr(0x1F, 0x0F);
  while (!PrinterReady(p)) {
    ClearLongPrompt(ctx);
    WriteAt(p, 9, 19, b, "Printer not on or not ready.  Press ");
    WriteNext(p, c, "Enter ");
    WriteNext(p, b, "when");
    WriteAt(p, 10, 23, b, "ready, ");
    WriteNext(p, d, "Space ");
    WriteNext(p, b, "to ignore, or ");
    WriteNext(p, c, "Esc ");
    WriteNext(p, b, "to exit.");
    Tone(ctx, 500, 50);
    uint8_t key;
    do key = ReadPromptKey(ctx);
    while (key != kEnter && key != kEsc && key != kSpace);
    if (key == kEsc) {
      ExitProgram(ctx);
    }
    if (key == kSpace) break;
  }
  ClearLongPrompt(ctx);
}

void PrinterProbe(Context& ctx) {
  Platform& p = ctx.dos;
  const uint8_t d = ctx.Attr(0x1E, 0x07);
  const uint8_t c = ctx.Attr(0x1A, 0x0F);
  const uint8_t b = ctx.Attr(0x1F, 0x0F);
  uint8_t key;
  for (;;) {
    if (PrinterWriteByte(p, 0x00) == IoCodes::Ok) return;
    ClearPromptArea(ctx);
    WriteCentred(p, 9, 1, 80, d, "Problem at the printer.  Printer must be turned on and on-line.");
    WriteAt(p, 10, 13, d, "Press ");
    WriteNext(p, c, "Enter ");
    WriteNext(p, d, "when ready, ");
    WriteNext(p, b, "Space ");
    WriteNext(p, d, "to ignore, or ");
    WriteNext(p, c, "Esc ");
    WriteNext(p, d, "to quit.");
    for (int i = 0; i < 3; ++i) {
      StartTone(p, 700);
      Pause(p, 100);
      StartTone(p, 550);
      Pause(p, 100);
    }
    StopTone(p);
    // Enter and every key but Esc and Space try the test byte again.
    key = ReadPromptKey(ctx);
    if (key == kEsc || key == kSpace) break;
  }
  ClearLongPrompt(ctx);
  if (key == kSpace) return;
  CloseText(ctx);
  EraseWorkFile(ctx);
  ExitProgram(ctx);
}

void PrinterOffExit(Context& ctx, PrintKind kind) {
  Platform& p = ctx.dos;
  ClearPromptArea(ctx);
  WriteCentred(p, 15, 49, 77, ctx.Attr(0x9E, 0x8F), "Printer was turned off!");
  WriteCentred(p, 16, 49, 77, ctx.Attr(0x1F, 0x0F), "Press any key to exit");
  for (int i = 0; i < 5; ++i) {
    Tone(ctx, 600, 75);
    Pause(p, 75);
  }
  (void)ReadKeyChar(p);
  CloseText(ctx);
  if (kind == PrintKind::SingleColumn)
    FormFeedUnlessLast(ctx);
  else
    EraseWorkFile(ctx);
  ExitProgram(ctx);
}

void QuitOrExitPrompt(Context& ctx) {
  Platform& p = ctx.dos;
  auto& job = ctx.CurrentJob;
  const uint8_t question = ctx.Attr(0x1F, 0x0F);
  const uint8_t blank = ctx.Attr(0x11, 0x00);
  uint8_t key;
  if (job.FileIndex < ctx.StackIndex && ctx.StackIndex != 1) {
    WriteCentred(p, 11, 1, 80, question, "Quit printing current file? ([Y],N)");
    do key = ReadUpperKey(ctx);
    while (key != kEnter && key != 'N' && key != 'Y');
    FillBlock(p, 11, 20, 1, 40, blank, ' ');
    job.PrintKey = 'A';
    if (key == 'N') return;
    job.QuitFile = true;
  }
  WriteCentred(p, 11, 1, 80, question, "Exit to DOS? (Y/N)");
  do key = ReadUpperKey(ctx);
  while (key != 'N' && key != 'Y');
  if (key == 'N') {
    WriteCentred(p, 11, 1, 80, blank, "                    ");
    job.PrintKey = 'A';
    return;
  }
  CloseText(ctx);
  if (job.MashText == 'Y') {
    EraseWorkFile(ctx);
    (void)PrinterWriteByte(p, kFormFeed);
    SendSequence(ctx, FamilyReset(ctx));
  } else {
    FormFeedUnlessLast(ctx);
  }
  ExitProgram(ctx);
}

}  // namespace quillet
