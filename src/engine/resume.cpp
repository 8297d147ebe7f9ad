// The sheets of a printing file and the taking up of a lost job: the
// printer's own report of how far it got (bytes processed, sheets done)
// says which sheets it kept; with no report the file starts again.
#include "engine/resume.h"

#include <algorithm>
#include <cstring>

#include "engine/printer_codes.h"
#include "platform/os/io_code.h"
#include "platform/printers/printer_port.h"

namespace quillet {

SheetLog::SheetLog(PrinterLink& printer, Operator& op)
    : printer_(printer),
      op_(op),
      active_(printer.Resumable()),
      logging_(active_ && printer.LosesJobs()) {
  if (!active_) return;
  const ProgressMark mark = op_.ProgressNow();
  sheets_.push_back({printer_.Streamed(), 1, mark.cells, mark.count});
}

void SheetLog::Note(std::string_view bytes) {
  if (!logging_) return;
  const ProgressMark mark = op_.ProgressNow();
  const uint64_t base = printer_.Streamed();
  for (size_t at = 0;;) {
    const void* ff = std::memchr(bytes.data() + at, '\f', bytes.size() - at);
    if (ff == nullptr) break;
    at = static_cast<size_t>(static_cast<const char*>(ff) - bytes.data()) + 1;
    if (sheets_.size() >= kMaxSheets) {
      size_t kept = 1;
      for (size_t i = 2; i < sheets_.size(); i += 2) sheets_[kept++] = sheets_[i];
      sheets_.resize(kept);
    }
    sheets_.push_back({base + at, next_++, mark.cells, mark.count});
  }
}

const SheetStart& SheetLog::Choose(const LostJob& lost, bool firstOfRun) const {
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
    if (base == nullptr && lost.jobStart < first.offset && firstOfRun) base = &first;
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

Resume AwaitPrinterBack(PrintRun& run, const SheetLog& log, SheetStart& from) {
  if (!log.Active()) return Resume::None;
  const bool back = run.op.AwaitPrinter([&] {
    LostJob lost;
    return run.printer.JobLost(lost) ? ResumeWhere(log.Choose(lost, run.job.firstOfRun))
                                     : std::string();
  });
  if (!back) return Resume::Left;
  LostJob lost;
  if (!run.printer.JobLost(lost)) return Resume::SameJob;
  from = log.Choose(lost, run.job.firstOfRun);
  run.printer.ResumeFrom(from.offset);
  run.op.ProgressFrom({from.cells, from.count});
  return Resume::FromSheet;
}

Resume EndRunHere(PrintRun& run, const SheetLog& log, SheetStart& from) {
  if (!log.Active() || !run.job.lastOfRun) return Resume::None;
  RunEnd* runEnd = run.job.runEnd;
  const bool resetDue = runEnd != nullptr && runEnd->resetDue;
  if (resetDue) {
    if (!runEnd->reset.empty())
      SendSequence(run.printer, run.job.family, run.job.setUp, runEnd->reset);
    runEnd->resetDue = false;
  }
  for (IoCodes end; (end = run.printer.EndJob()) != IoCodes::Ok;) {
    LostJob lost;
    if (run.printer.JobLost(lost) || run.printer.State() == PrinterStates::Off) {
      run.op.PrinterGoesOn();
      const Resume resume = AwaitPrinterBack(run, log, from);
      if (resume == Resume::Left) return Resume::Left;
      if (resume == Resume::FromSheet) {
        if (resetDue) runEnd->resetDue = true;  // sent again after the sheets
        return Resume::FromSheet;
      }
    } else if (end == IoCodes::DriveNotReady) {
      if (run.op.PrinterPause(PrinterStates::Busy)) {
        const StopAnswer answer = run.op.AskStop();
        if (answer == StopAnswer::Leave) {
          run.text.Close();
          SendLeavingBytes(run.printer, run.job.family, run.job.setUp,
                           run.job.settings.MashText == 'Y', run.carry.LastChar);
          return Resume::Left;
        }
      }
    } else {
      break;  // the run's end meets it
    }
  }
  run.op.PrinterGoesOn();
  return Resume::SameJob;
}

}  // namespace quillet
