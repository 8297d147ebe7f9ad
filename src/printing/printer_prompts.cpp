// The operator prompts around printing: the printer check before a single
// file, the ready prompt before a stacked job, the probe before a mashed
// file, the exit when the printer is switched off mid-file, and the Esc
// dialogue that quits the file or leaves the program. Every way out of the
// program from here gives the user's screen back and ends with code 0, but
// the one that gives up a print for a printer turned off (1).
#include "printing/printer_prompts.h"

#include <cctype>
#include <cstdint>

#include "core/context.h"
#include "core/screen_areas.h"
#include "engine/print_job.h"
#include "intake/work_file.h"
#include "printing/dialogue_operator.h"
#include "printing/styles.h"

namespace quillet {

namespace {

constexpr uint8_t kFormFeed = 0x0C;

// One key as a prompt sees it: an extended key is taken whole (its scan
// code read as well) and comes back as 0, which no prompt accepts.
uint8_t ReadPromptKey(Context& ctx) {
  return ReadKey(ctx.dos).ch;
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
  if (ctx.Carry.LastChar != kFormFeed) (void)PrinterWriteByte(ctx.dos, kFormFeed);
}

}  // namespace

bool AwaitPrinterOn(Context& ctx) {
  Platform& p = ctx.dos;
  while (PrinterState(p) == PrinterStates::Off) {
    Tone(ctx, 400, 50);
    ClearPromptArea(ctx);
    WriteAt(p, kPromptRow, kPromptLeft, Colour(ctx, Role::Alarm), "Printer not on!");
    WriteNext(p, Colour(ctx, Role::Words), Text(ctx, ModeText::PrinterNotOnPress));
    WritePromptLine(ctx, kPromptRow2, Role::Words, Text(ctx, ModeText::PrinterNotOnWhen));
    uint8_t key;
    do key = ReadPromptKey(ctx);
    while (key != kKeyEnter && key != kKeyEsc);
    if (key == kKeyEsc) return false;
  }
  return true;
}

void CheckPrinterOn(Context& ctx) {
  if (!AwaitPrinterOn(ctx)) ExitProgram(ctx);
}

bool AwaitNetworkPrinter(Context& ctx) {
  if (!PrinterResumable(ctx.dos)) return false;
  CheckPrinterOn(ctx);
  return true;
}

void JobReadyPrompt(Context& ctx) {
  Platform& p = ctx.dos;
  SetCursor(p, kCursorHidden);
  ClearPromptArea(ctx);
  const uint8_t words = Colour(ctx, Role::Request);
  const uint8_t stress = Colour(ctx, Role::Emphasis);
  const uint8_t space = Colour(ctx, Role::Key);
  while (!PrinterReady(p)) {
    ClearMessageArea(ctx);
    WriteAt(p, kMessageRow, 19, words, "Printer not on or not ready.  Press ");
    WriteNext(p, stress, "Enter ");
    WriteNext(p, words, "when");
    WriteAt(p, kMessageRow2, 23, words, "ready, ");
    WriteNext(p, space, "Space ");
    WriteNext(p, words, "to ignore, or ");
    WriteNext(p, stress, "Esc ");
    WriteNext(p, words, "to exit.");
    Tone(ctx, 500, 50);
    uint8_t key;
    do key = ReadPromptKey(ctx);
    while (key != kKeyEnter && key != kKeyEsc && key != kKeySpace);
    if (key == kKeyEsc) {
      ExitProgram(ctx);
    }
    if (key == kKeySpace) break;
  }
  ClearMessageArea(ctx);
}

ProbeAnswer ProbeProblemPrompt(Context& ctx) {
  Platform& p = ctx.dos;
  const uint8_t words = Colour(ctx, Role::Request);
  const uint8_t stress = Colour(ctx, Role::Emphasis);
  const uint8_t space = Colour(ctx, Role::Key);
  ClearPromptArea(ctx);
  WriteMessageLine(ctx, kMessageRow, Role::Request,
                   "Problem at the printer.  Printer must be turned on and on-line.");
  WriteAt(p, kMessageRow2, 13, words, "Press ");
  WriteNext(p, stress, "Enter ");
  WriteNext(p, words, "when ready, ");
  WriteNext(p, space, "Space ");
  WriteNext(p, words, "to ignore, or ");
  WriteNext(p, stress, "Esc ");
  WriteNext(p, words, "to quit.");
  for (int i = 0; i < 3; ++i) {
    StartTone(p, 700);
    Pause(p, 100);
    StartTone(p, 550);
    Pause(p, 100);
  }
  StopTone(p);
  // Enter and every key but Esc and Space try the test byte again.
  const uint8_t key = ReadPromptKey(ctx);
  if (key != kKeyEsc && key != kKeySpace) return ProbeAnswer::TryAgain;
  ClearMessageArea(ctx);
  return key == kKeySpace ? ProbeAnswer::Ignore : ProbeAnswer::Leave;
}

void PrinterProbe(Context& ctx) {
  PlatformLink printer(ctx.dos);
  DialogueOperator op(ctx);
  if (ProbePrinter(printer, op)) return;
  CloseText(ctx);
  EraseWorkFile(ctx);
  ExitProgram(ctx);
}

void PrinterOffPrompt(Context& ctx) {
  Platform& p = ctx.dos;
  ClearPromptArea(ctx);
  WritePromptLine(ctx, kPromptRow, Role::Alarm, "Printer was turned off!");
  WritePromptLine(ctx, kPromptRow2, Role::Key, "Press any key to exit");
  for (int i = 0; i < 5; ++i) {
    Tone(ctx, 600, 75);
    Pause(p, 75);
  }
  (void)ReadKeyChar(p);
}

void PrinterOffExit(Context& ctx, PrintKind kind) {
  PrinterOffPrompt(ctx);
  CloseText(ctx);
  if (kind == PrintKind::SingleColumn)
    FormFeedUnlessLast(ctx);
  else
    EraseWorkFile(ctx);
  ExitProgram(ctx, 1);
}

bool PrinterWait::Pause(Context& ctx, PrinterStates state) {
  Platform& p = ctx.dos;
  while (KeyWaiting(p))
    if (ReadPromptKey(ctx) == kKeyEsc) return true;
  if (waitedMs_ >= kMessageAfterMs) {
    // Written again at every pause: an Esc question answered N clears the line.
    const char* what = state == PrinterStates::OutOfPaper ? "Printer out of paper"
                       : state == PrinterStates::Busy     ? "Printer busy"
                                                          : "Printer error";
    ClearMessageLine(ctx, kQuestionRow);
    WriteMessageLine(ctx, kQuestionRow, Role::Value, what);
    shown_ = true;
  }
  quillet::Pause(p, kPollMs);
  waitedMs_ += kPollMs;
  return false;
}

void PrinterWait::End(Context& ctx) {
  if (shown_) ClearMessageLine(ctx, kQuestionRow);
  shown_ = false;
  waitedMs_ = 0;
}

StopAnswer AskQuitOrExit(Context& ctx) {
  auto& job = ctx.CurrentJob;
  uint8_t key;
  if (job.FileIndex < ctx.StackIndex && ctx.StackIndex != 1) {
    WriteMessageLine(ctx, kQuestionRow, Role::Question, "Quit printing current file? ([Y],N)");
    do key = ReadUpperKey(ctx);
    while (key != kKeyEnter && key != 'N' && key != 'Y');
    ClearMessageLine(ctx, kQuestionRow);
    job.PrintKey = 'A';
    if (key == 'N') return StopAnswer::GoOn;
    job.QuitFile = true;
  }
  WriteMessageLine(ctx, kQuestionRow, Role::Question, "Exit to DOS? (Y/N)");
  do key = ReadUpperKey(ctx);
  while (key != 'N' && key != 'Y');
  if (key == 'Y') return StopAnswer::Leave;
  ClearMessageLine(ctx, kQuestionRow);
  job.PrintKey = 'A';
  return job.QuitFile ? StopAnswer::QuitFile : StopAnswer::GoOn;
}

void QuitOrExitPrompt(Context& ctx) {
  if (AskQuitOrExit(ctx) != StopAnswer::Leave) return;
  CloseText(ctx);
  const bool mashed = ctx.CurrentJob.MashText == 'Y';
  if (mashed) EraseWorkFile(ctx);
  PlatformLink printer(ctx.dos);
  SendLeavingBytes(printer, FamilyOf(ctx), mashed, ctx.Carry.LastChar);
  ExitProgram(ctx);
}

}  // namespace quillet
