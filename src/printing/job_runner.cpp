// The job runner: prints the stacked files one after the other, each with
// its own settings loaded from its slot and its own style set-up, and
// resets the printer once the last one has gone.
#include "printing/job_runner.h"

#include "core/context.h"
#include "core/screen_areas.h"
#include "printing/dialogue_operator.h"
#include "printing/file_failures.h"
#include "printing/mashed.h"
#include "printing/printer_prompts.h"
#include "printing/styles.h"

namespace quillet {

namespace {

// The main screen's file line: the name field cleared, then the name beside
// the "File:" label in the console colours.
void ShowFileName(Context& ctx) {
  ClearFileLine(ctx);
  WriteFileLine(ctx, ctx.CurrentJob.CurrentFileName);
}

// The runner's own order of tests: mashed first, then numbered, then the
// file's own page breaks, then plain pages.
void PrintCurrentFile(Context& ctx) {
  const PrintPath path = ChoosePrintPath(ctx.CurrentJob.Settings(), PathOrder::JobRunner);
  if (path == PrintPath::Mashed)
    PrintMashed(ctx);
  else
    PrintCurrentText(ctx, path);
}

}  // namespace

void RunPrintJob(Context& ctx) {
  CurrentJobState& job = ctx.CurrentJob;
  JobReadyPrompt(ctx);
  if (job.CurrentText.IsOpen()) job.CurrentText.Close();

  ctx.JobEndDue = true;
  for (int n = 1; n <= ctx.StackIndex; ++n) {
    job.FileIndex = n;
    LoadSlot(ctx, n);
    SendStyle(ctx, job.Style);

    // A declined work file may leave the previous file open; the name is
    // taken from the slot, never from whatever CurrentText named last (the
    // work file of the file before), and it stands for the file chosen
    // then, not for what the name reaches now.
    if (job.CurrentText.IsOpen()) job.CurrentText.Close();
    job.CurrentText.Assign(job.CurrentFileName);
    job.CurrentText.Hold(job.ChosenFile);
    job.CurrentText.SetEncoding(job.Encoding);
    const IoCodes opened = job.CurrentText.Reset(ctx.dos);
    ShowFileName(ctx);
    ShowCharsetTag(ctx, job.Encoding);

    // A file that is gone since it was chosen is passed over: printing it
    // would send empty pages as if it had been printed.
    if (opened != IoCodes::Ok) {
      job.CurrentText.Close();
      FileNotOpened(ctx);
      continue;
    }

    ctx.StepCode = StepCodes::GoOn;
    PrintCurrentFile(ctx);
    // A mashed file whose work file was declined ends with StepCode -1; it
    // still counts as handled, and the next file starts afresh.
    ctx.StepCode = StepCodes::GoOn;
  }

  if (ctx.JobEndDue) SendJobEnd(ctx);
  ctx.JobEndDue = false;
}

}  // namespace quillet
