/*
 * Runs the print of the current file and answers the engine's calls while it goes on.
 * PrintCurrentText builds the job from the context, hands the engine a DialogueOperator and acts
 * on the outcome once the engine returns. In between, the operator's methods pass each call on to
 * the progress display, the keyboard or the printer prompts. StopAsked and AskStop share the
 * PrintKey kept in CurrentJob, and PrinterPause and PrinterGoesOn share one wait.
 */
#include "printing/dialogue_operator.h"

#include <string>

#include "core/context.h"
#include "core/program.h"
#include "core/screen_areas.h"
#include "intake/work_file.h"
#include "platform/console/keys.h"
#include "platform/console/sound.h"
#include "platform/printers/printer_port.h"
#include "printing/file_failures.h"
#include "printing/progress.h"
#include "printing/styles.h"

namespace quillet {

void DialogueOperator::PrintStarts(int64_t progressStep) {
  // StartProgress is given only the context, so the step must be stored there first.
  ctx_.CurrentJob.ProgressStep = progressStep;
  StartProgress(ctx_);
}

void DialogueOperator::LinePrinted() {
  ProgressTick(ctx_);
}

void DialogueOperator::PrintEnds() {
  ProgressFinish(ctx_);
}

ProgressMark DialogueOperator::ProgressNow() {
  return {ctx_.CurrentJob.ProgressCells, ctx_.CurrentJob.ProgressCount};
}

void DialogueOperator::ProgressFrom(const ProgressMark& mark) {
  RestoreProgress(ctx_, mark.cells, mark.count);
}

bool DialogueOperator::StopAsked() {
  // The last key typed stays the print's key until a prompt answers it.
  CurrentJobState& job = ctx_.CurrentJob;
  // At most one waiting key is read a call, and an idle keyboard does not hold up the print; an
  // Esc read earlier then still answers true.
  if (KeyWaiting(ctx_.dos)) job.PrintKey = ReadKeyChar(ctx_.dos);
  return job.PrintKey == kKeyEsc;
}

StopAnswer DialogueOperator::AskStop() {
  CurrentJobState& job = ctx_.CurrentJob;
  job.PrintKey = kKeyEsc;
  const StopAnswer answer = AskQuitOrExit(ctx_);
  if (answer == StopAnswer::QuitFile) job.QuitFile = false;  // taken up by the print
  return answer;
}

bool DialogueOperator::PrinterPause(PrinterStates state) {
  return wait_.Pause(ctx_, state);
}

void DialogueOperator::PrinterGoesOn() {
  wait_.End(ctx_);
}

bool DialogueOperator::AwaitPrinter(const std::function<std::string()>& where) {
  if (!AwaitPrinterOn(ctx_, where)) return false;
  // Printing goes on: the prompt gives way to the print's own words.
  ShowStopHint(ctx_);
  return true;
}

void DialogueOperator::PrinterTurnedOff() {
  PrinterOffPrompt(ctx_);
}

ProbeAnswer DialogueOperator::PrinterProblem() {
  return ProbeProblemPrompt(ctx_);
}

void PrintCurrentText(Context& ctx, PrintPath path) {
  CurrentJobState& job = ctx.CurrentJob;
  const std::string jobName = JobName(kProgramName, job.CurrentFileName);
  // The job runner's reset at the run's end, when it sends one.
  RunEnd runEnd{ctx.JobEndDue, JobEndSequence(ctx)};
  // The two comparisons mark the ends of the stack: with StackIndex 3, file 1 gives true and
  // false, file 2 false twice, file 3 false and true; a lone file gives true twice.
  const EngineJob engineJob{job.Settings(),
                            jobName,
                            FamilyOf(ctx),
                            ctx.PrinterModesEnabled,
                            job.FileIndex <= 1,
                            job.FileIndex >= ctx.StackIndex,
                            &runEnd,
                            ctx.SetUp};
  PlatformLink printer(ctx.dos);
  DialogueOperator op(ctx);
  PrintRun run{engineJob, job.CurrentText, ctx.Carry, printer, op};
  const bool mashed = path == PrintPath::Mashed;
  const PrintResult result = mashed ? PrintMashedText(run) : PrintSingleColumn(run, path);
  // The run works on its own copy of the flag, which goes back before the switch, where two
  // outcomes end the program.
  ctx.JobEndDue = runEnd.resetDue;
  // Only a mashed print reads a work file.
  if (mashed) EraseWorkFile(ctx);
  switch (result.outcome) {
    case PrintOutcome::NotOpened:
      FileNotOpened(ctx);
      return;
    case PrintOutcome::Leave:
      // With no break here, the case relies on ExitProgram not returning.
      ExitProgram(ctx);
    case PrintOutcome::PrinterOff:
      ExitProgram(ctx, 1);
    case PrintOutcome::Printed:
    case PrintOutcome::Quit:
      (void)FileEndedShort(ctx, result.ending);
      return;
  }
}

}  // namespace quillet
