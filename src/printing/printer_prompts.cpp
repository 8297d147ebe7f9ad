// The operator prompts around printing: the printer check before a single
// file, the ready prompt before a stacked job, the probe before a mashed
// file, the exit when the printer is switched off mid-file, and the Esc
// dialogue that quits the file or leaves the program. Every way out of the
// program from here gives the user's screen back and ends with code 0, but
// the one that gives up a print for a printer turned off (1).
#include "printing/printer_prompts.h"

#include <cctype>
#include <cstdint>
#include <string>

#include "core/context.h"
#include "core/screen_areas.h"
#include "engine/print_job.h"
#include "intake/work_file.h"
#include "platform/console/keys.h"
#include "platform/console/screen.h"
#include "platform/console/sound.h"
#include "platform/os/io_code.h"
#include "platform/printers/printer_port.h"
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

// How long Enter at a printer prompt waits for the printer's fresh answer,
// in slices between which the keys are looked at.
constexpr int kFreshAnswerMs = 2000;
constexpr int kAnswerSliceMs = 50;

// Enter at a printer prompt: the printer is asked afresh (an answer from
// before the operator's word would bring the prompt back), and its answer is
// waited for; Esc still leaves meanwhile (false), other keys are dropped.
bool AskPrinterAgain(Context& ctx) {
  Platform& p = ctx.dos;
  PrinterAskAgain(p);
  for (int waited = 0; waited < kFreshAnswerMs; waited += kAnswerSliceMs) {
    if (PrinterAnswered(p, kAnswerSliceMs)) return true;
    while (KeyWaiting(p))
      if (ReadPromptKey(ctx) == kKeyEsc) return false;
  }
  return true;
}

}  // namespace

void CheckPrinterOn(Context& ctx) {
  if (!AwaitPrinterOn(ctx, nullptr)) ExitProgram(ctx);
}

bool AwaitPrinterOn(Context& ctx, const std::function<std::string()>& where) {
  Platform& p = ctx.dos;
  const bool midPrint = static_cast<bool>(where);
  while (PrinterState(p) == PrinterStates::Off) {
    Tone(ctx, 400, 50);
    ClearPromptArea(ctx);
    WriteAt(p, kPromptRow, kPromptLeft, Colour(ctx, Role::Alarm), "Printer not on!");
    WriteNext(p, Colour(ctx, Role::Words), Text(ctx, ModeText::PrinterNotOnPress));
    WritePromptLine(ctx, kPromptRow2, Role::Words, Text(ctx, ModeText::PrinterNotOnWhen));
    // In mid-print the print's title line says where the print goes on once
    // the job is known to be lost, as soon as it is known while the prompt
    // waits (the progress display is drawn again when the print goes on).
    std::string said;
    for (int waited = 0; midPrint; waited += kAnswerSliceMs) {
      if (std::string now = where(); now != said) {
        said = std::move(now);
        ClearMessageLine(ctx, kMessageRow);
        WriteMessageLine(ctx, kMessageRow, Role::Value, said);
      }
      // A loss shows within the printer's answer time, or never.
      if (!said.empty() || waited >= kFreshAnswerMs || KeyWaiting(p)) break;
      Pause(p, kAnswerSliceMs);
    }
    uint8_t key;
    do key = ReadPromptKey(ctx);
    while (key != kKeyEnter && key != kKeyEsc);
    if (key == kKeyEsc || !AskPrinterAgain(ctx)) return false;
  }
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
    if (!AskPrinterAgain(ctx)) ExitProgram(ctx);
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
    if (!shown_)
      for (int col = 1; col <= kScreenColumns; ++col)
        under_[col - 1] = CellAt(p, kQuestionRow, col);
    ClearMessageLine(ctx, kQuestionRow);
    WriteMessageLine(ctx, kQuestionRow, Role::Value, what);
    shown_ = true;
  }
  quillet::Pause(p, kPollMs);
  waitedMs_ += kPollMs;
  return false;
}

void PrinterWait::End(Context& ctx) {
  if (shown_)
    for (int col = 1; col <= kScreenColumns; ++col) {
      const Cell cell = under_[col - 1];
      WriteAt(ctx.dos, kQuestionRow, col, cell.attr,
              std::string_view(reinterpret_cast<const char*>(&cell.ch), 1));
    }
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
  SendLeavingBytes(printer, FamilyOf(ctx), ctx.SetUp, mashed, ctx.Carry.LastChar);
  ExitProgram(ctx);
}

}  // namespace quillet
