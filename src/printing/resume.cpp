// The sheets of a printing file and the taking up of a lost job: the
// printer's own report of how far it got (bytes processed, sheets done)
// says which sheets it kept; with no report the file starts again.
#include "printing/resume.h"

#include <algorithm>
#include <cstring>

#include "core/context.h"
#include "printing/printer_prompts.h"
#include "printing/progress.h"
#include "printing/styles.h"

namespace quillet {

SheetLog::SheetLog(Context& ctx) : active_(PrinterResumable(ctx.dos)) {
  if (!active_) return;
  const auto& job = ctx.CurrentJob;
  sheets_.push_back({PrinterStreamed(ctx.dos), 1, job.ProgressCells, job.ProgressCount});
}

void SheetLog::Note(Context& ctx, std::string_view bytes) {
  if (!active_) return;
  const auto& job = ctx.CurrentJob;
  const uint64_t base = PrinterStreamed(ctx.dos);
  for (size_t at = 0;;) {
    const void* ff = std::memchr(bytes.data() + at, '\f', bytes.size() - at);
    if (ff == nullptr) break;
    at = static_cast<size_t>(static_cast<const char*>(ff) - bytes.data()) + 1;
    if (sheets_.size() >= kMaxSheets) {
      size_t kept = 1;
      for (size_t i = 2; i < sheets_.size(); i += 2) sheets_[kept++] = sheets_[i];
      sheets_.resize(kept);
    }
    sheets_.push_back({base + at, next_++, job.ProgressCells, job.ProgressCount});
  }
}

const SheetStart& SheetLog::Choose(const Context& ctx, const LostJob& lost) const {
  const SheetStart& first = sheets_.front();
  // Every byte before safe is on the printer's side.
  uint64_t safe = first.offset;
  if (lost.keptKnown) safe = std::max(safe, lost.kept);
  if (lost.sheetsDone > 0) {
    // The sheets done count from the lost job's first sheet: one of this
    // file, or the file's first when no other file's sheets came before it
    // in the job.
    const SheetStart* base = nullptr;
    for (const SheetStart& s : sheets_)
      if (s.offset == lost.jobStart) base = &s;
    if (base == nullptr && lost.jobStart < first.offset && ctx.CurrentJob.FileIndex <= 1)
      base = &first;
    if (base != nullptr) {
      const int64_t next = base->number + lost.sheetsDone;
      for (const SheetStart& s : sheets_)
        if (s.number <= next) safe = std::max(safe, s.offset);
    }
  }
  const SheetStart* chosen = &first;
  for (const SheetStart& s : sheets_)
    if (s.offset <= safe) chosen = &s;
  return *chosen;
}

std::string ResumeWhere(const SheetStart& from) {
  return from.number <= 1 ? "Printing goes on from the start of the file."
                          : "Printing goes on from sheet " + std::to_string(from.number) + ".";
}

Resume AwaitPrinterBack(Context& ctx, const SheetLog& log, SheetStart& from) {
  Platform& p = ctx.dos;
  if (!log.Active()) return Resume::None;
  CheckPrinterOn(ctx, [&] {
    LostJob lost;
    return PrinterJobLost(p, lost) ? ResumeWhere(log.Choose(ctx, lost)) : std::string();
  });
  // Printing goes on: the prompt gives way to the print's own words.
  ShowStopHint(ctx);
  LostJob lost;
  if (!PrinterJobLost(p, lost)) return Resume::SameJob;
  from = log.Choose(ctx, lost);
  PrinterResumeFrom(p, from.offset);
  RestoreProgress(ctx, from.cells, from.count);
  return Resume::FromSheet;
}

Resume EndRunHere(Context& ctx, const SheetLog& log, SheetStart& from) {
  Platform& p = ctx.dos;
  if (!log.Active() || ctx.CurrentJob.FileIndex < ctx.StackIndex) return Resume::None;
  const bool jobEndDue = ctx.JobEndDue;
  if (jobEndDue) SendJobEnd(ctx);
  ctx.JobEndDue = false;
  PrinterWait wait;
  for (IoCodes end; (end = PrinterEndJob(p)) != IoCodes::Ok;) {
    LostJob lost;
    if (PrinterJobLost(p, lost) || PrinterState(p) == PrinterStates::Off) {
      wait.End(ctx);
      if (AwaitPrinterBack(ctx, log, from) == Resume::FromSheet) {
        ctx.JobEndDue = jobEndDue;  // sent again after the sheets
        return Resume::FromSheet;
      }
    } else if (end == IoCodes::DriveNotReady) {
      if (wait.Pause(ctx, PrinterStates::Busy)) QuitOrExitPrompt(ctx);
    } else {
      break;  // the run's end meets it
    }
  }
  wait.End(ctx);
  return Resume::SameJob;
}

}  // namespace quillet
