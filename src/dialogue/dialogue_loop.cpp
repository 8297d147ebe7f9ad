// The dialogue loop is a state machine over the steps of one file. Every
// setting state sets StepCode to 0, runs its prompt, and turns the StepCode
// it leaves into the next state: 0 on, -1 back, 5 print now, 10 stack.
#include "dialogue/dialogue_loop.h"

#include "core/context.h"
#include "core/screen_areas.h"
#include "dialogue/job_table.h"
#include "dialogue/setting_prompts.h"
#include "intake/file_name_step.h"
#include "intake/survey.h"
#include "platform/console/keys.h"
#include "platform/console/screen.h"
#include "platform/os/io_code.h"
#include "platform/printers/printer_port.h"
#include "printing/dialogue_operator.h"
#include "printing/mashed.h"
#include "printing/printer_prompts.h"
#include "printing/progress.h"

namespace quillet {

namespace {

// The mash step takes no input for wide files or with printer modes off.
bool MashStepSkipped(const Context& ctx) {
  return MashingOff(ctx) || TooWideToMash(ctx);
}

LoopState FileStart(Context& ctx) {
  CurrentJobState& job = ctx.CurrentJob;
  job.TabSize = kPrinterTabStop;
  job.PadSize = 0;
  job.PageNumbers = 'Y';
  job.MashText = 'N';
  job.PrintKey = 'A';
  ctx.StepCode = StepCodes::GoOn;
  ResetWorkingSettings(ctx);
  WriteField(ctx, Field::Tab, "8");
  WriteField(ctx, Field::Pad, "0");
  FileNameStep(ctx);
  ApplyIntake(ctx, TextCheck(ctx));
  if (ctx.StepCode == StepCodes::BackUp) return LoopState::FileStart;
  ApplyIntake(ctx, SurveyFile(ctx));
  if (ctx.StepCode == StepCodes::BackUp) return LoopState::FileStart;
  ctx.SurveyedTabSize = job.TabSize;
  return LoopState::TabStep;
}

// What F1 and F4 in a setting prompt lead to.
LoopState AfterPrintOrStack(Context& ctx) {
  if (ctx.StepCode == StepCodes::PrintNow) {
    if (ctx.StackIndex == 1) {
      ctx.PendingKey = kScanF1;
      return LoopState::PrintDecision;
    }
    return LoopState::PrintStack;
  }
  return ctx.StackIndex == 3 ? LoopState::PrintStack : LoopState::FileStart;
}

LoopState SettingState(Context& ctx, LoopState state) {
  ctx.StepCode = StepCodes::GoOn;
  LoopState next = state, back = state;
  switch (state) {
    case LoopState::TabStep:
      AskTabSize(ctx);
      next = LoopState::PadStep;
      back = LoopState::FileStart;
      break;
    case LoopState::PadStep:
      AskPadSize(ctx);
      next = LoopState::MashStep;
      back = LoopState::TabStep;
      break;
    case LoopState::MashStep:
      ctx.WorkFileInUse = false;
      AskMash(ctx);
      next = LoopState::PageStep;
      back = LoopState::PadStep;
      break;
    default:  // PageStep
      AskPageNumbers(ctx);
      next = LoopState::FinalChoice;
      back = MashStepSkipped(ctx) ? LoopState::PadStep : LoopState::MashStep;
      break;
  }
  switch (ctx.StepCode) {
    case StepCodes::PrintNow:
    case StepCodes::Stack:
      return AfterPrintOrStack(ctx);
    case StepCodes::BackUp:
      return back;
    default:
      return next;
  }
}

LoopState FinalChoice(Context& ctx) {
  ClearPromptArea(ctx);
  const uint8_t key = Colour(ctx, Role::Key), words = Colour(ctx, Role::Words);
  WriteAt(ctx.dos, kPromptRow, 50, key, "F1 ");
  WriteNext(ctx.dos, words, "to print, ");
  WriteNext(ctx.dos, key, "F4 ");
  WriteNext(ctx.dos, words, "to stack,");
  WriteAt(ctx.dos, kPromptRow2, 52, Colour(ctx, Role::Value), "space bar ");
  WriteNext(ctx.dos, words, "to back up");
  for (;;) {
    const Key key = ReadKey(ctx.dos);
    if (key.IsScan(kScanF1) || key.IsScan(kScanF4)) {
      ctx.PendingKey = key.scan;
      return LoopState::PrintDecision;
    } else if (key.Is(kKeySpace)) {
      // Back to the last step that takes input.
      if (ctx.CurrentJob.EmbeddedFormFeeds)
        return MashStepSkipped(ctx) ? LoopState::PadStep : LoopState::MashStep;
      if (ctx.CurrentJob.MashText == 'Y') {
        WriteField(ctx, Field::Page, "Yes");
        return LoopState::MashStep;
      }
      return LoopState::PageStep;
    } else if (key.Is(kKeyEsc)) {
      ExitProgram(ctx);
    }
  }
}

LoopState PrintDecision(Context& ctx) {
  // The final choice's F4 and F1 stack and commit as the prompts' do; the
  // StepCode they leave is set afresh by the next file or the job runner.
  if (ctx.PendingKey == kScanF4) {
    StackWorking(ctx);
    return ctx.StackIndex == 3 ? LoopState::PrintStack : LoopState::FileStart;
  }
  if (ctx.StackIndex > 1) {
    CommitWorking(ctx);  // the second file into slot 2
    return LoopState::PrintStack;
  }
  // A single file, printed from CurrentJob as the dialogue left it; the
  // prompt area is cleared before the printer check but for plain pages.
  const PrintPath path = ChoosePrintPath(ctx.CurrentJob.Settings(), PathOrder::Dialogue);
  if (path == PrintPath::Paged) {
    CheckPrinterOn(ctx);
    ClearPromptArea(ctx);
  } else {
    ClearPromptArea(ctx);
    CheckPrinterOn(ctx);
  }
  if (path != PrintPath::Mashed) {
    PrintCurrentText(ctx, path);
    return LoopState::Finish;
  }
  PrintMashed(ctx);
  if (ctx.StepCode == StepCodes::BackUp) {
    // The work file was not made: the same slot starts again, and as
    // nothing was printed, nothing has failed.
    if (ctx.CurrentJob.CurrentText.IsOpen()) ctx.CurrentJob.CurrentText.Close();
    ctx.FilesFailed = 0;
    ctx.FilesNotPrinted = 0;
    return LoopState::FileStart;
  }
  return LoopState::Finish;
}

LoopState PrintStack(Context& ctx) {
  --ctx.StackIndex;  // from here on, the number of files in the job
  ShowJobTable(ctx);
  return LoopState::Finish;
}

[[noreturn]] void Finish(Context& ctx) {
  // Not one file of the print went out (each was told as it was passed
  // over): there is nothing to call sent.
  if (ctx.FilesNotPrinted >= ctx.StackIndex) ExitProgram(ctx);
  // The print run ends here: a network printer's job is closed once the
  // printer has taken it all (a slow one is waited for with Esc at hand),
  // after a lost one was taken up again.
  PrinterWait wait;
  IoCodes end;
  while ((end = PrinterEndJob(ctx.dos)) != IoCodes::Ok) {
    const PrinterStates state = PrinterState(ctx.dos);
    if (state == PrinterStates::Off && PrinterResumable(ctx.dos)) {
      wait.End(ctx);
      CheckPrinterOn(ctx);
      ShowStopHint(ctx);  // the final words go where the print's own stood
    } else if (end == IoCodes::DriveNotReady) {
      if (wait.Pause(ctx, PrinterStates::Busy)) QuitOrExitPrompt(ctx);
    } else {
      break;
    }
  }
  wait.End(ctx);
  // A network printer's job that it refused, or did not print to its end,
  // was not sent: the program ends as a failed print does, and the
  // printer's report says why.
  if (end != IoCodes::Ok && PrinterLosesJobs(ctx.dos)) {
    ++ctx.FilesFailed;
    ExitProgram(ctx);
  }
  ClosingBeep(ctx);
  ClearMessageLine(ctx, kMessageRow);  // the print title
  WritePromptLine(ctx, kPromptRow, Role::Words, "File(s) sent");
  WritePromptLine(ctx, kPromptRow2, Role::Request, "Press any key to exit");
  ReadKeyChar(ctx.dos);
  ExitProgram(ctx);
}

}  // namespace

LoopState RunLoopState(Context& ctx, LoopState state) {
  switch (state) {
    case LoopState::FileStart:
      return FileStart(ctx);
    case LoopState::TabStep:
    case LoopState::PadStep:
    case LoopState::MashStep:
    case LoopState::PageStep:
      return SettingState(ctx, state);
    case LoopState::FinalChoice:
      return FinalChoice(ctx);
    case LoopState::PrintDecision:
      return PrintDecision(ctx);
    case LoopState::PrintStack:
      return PrintStack(ctx);
    case LoopState::Finish:
      Finish(ctx);
  }
  return LoopState::Finish;
}

void DialogueLoop(Context& ctx) {
  LoopState state = LoopState::FileStart;
  for (;;) state = RunLoopState(ctx, state);
}

}  // namespace quillet
