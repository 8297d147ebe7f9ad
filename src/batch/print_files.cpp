// The print of a batch run's files through the engine: the wait for the
// printer, the mode menu's bytes, each file on the path its settings call
// for (a mashed file's work file first, when it needs one), a stacked job's
// set-up and reset around them, and the end of the printer's job.
#include <optional>
#include <string>

#include "batch/batch_operator.h"
#include "batch/batch_run.h"
#include "core/program.h"
#include "engine/print_job.h"
#include "engine/printer_codes.h"
#include "engine/work_file.h"
#include "platform/os/io_code.h"
#include "platform/text/text_file.h"

namespace quillet::batch {

namespace {

// The work file goes into the private directory or nowhere: there is no
// other drive to offer, and why it failed is kept.
class WorkDirOperator final : public WorkFileOperator {
 public:
  explicit WorkDirOperator(const WorkDir& dir) : where_(dir.Parent()) {}
  bool AnotherDrive() override {
    why_ = "not enough room in " + where_ + " for the work file";
    return false;
  }
  std::optional<char> ChooseDrive() override { return std::nullopt; }
  void DriveNotReady(char) override {}
  void NotEnoughSpaceOn(char) override {}
  void CannotCreate() override { why_ = "cannot create the work file in " + where_; }
  void NoMoreSpace() override { why_ = where_ + " filled up while the work file was written"; }
  void CopyStarts() override {}
  const std::string& Why() const { return why_; }

 private:
  std::string where_;
  std::string why_ = "cannot create the work file in " + where_;
};

// The printer's job closed once the printer has taken it all, a slow one
// waited for with a stop at hand.
void EndPrinterJob(PrinterLink& printer, BatchOperator& op) {
  for (IoCodes end; (end = printer.EndJob()) != IoCodes::Ok;) {
    if (end != IoCodes::DriveNotReady) break;
    if (op.Pause(PrinterStates::Busy)) {
      (void)op.AskStop();  // the stop or the timeout is told
      break;
    }
  }
  op.PrinterGoesOn();
}

std::string LastPart(const std::string& name) {
  const size_t slash = name.find_last_of('/');
  return slash == std::string::npos || slash + 1 == name.size() ? name : name.substr(slash + 1);
}

}  // namespace

BatchResult PrintFiles(const BatchPrint& print) {
  const BatchSettings& settings = print.settings;
  const PrinterFamily family = FamilyOf(settings);
  const size_t count = print.files.size();
  const bool stacked = count > 1;
  BatchLink link(print.printer, print.events);
  BatchOperator op(link, print.stop, settings.timeoutSeconds, print.finalWrites, print.events);
  BatchResult result;
  auto fail = [&](Problem problem) {
    result.problem = std::move(problem);
    result.stoppedIn = result.filesSent;
    result.linesSent = op.Sent();
    result.sheets = link.Sheets();
    return result;
  };

  // A work file's directory is made before the first byte, so that a work
  // directory that cannot be had prints nothing.
  for (const CheckedFile& file : print.files)
    if (file.settings.MashText == 'Y' && NeedsWorkFile(file.settings, print.carry))
      if (Problem made = print.work.Make()) return fail(made);

  if (!op.AwaitReady()) return fail(op.Left());
  // The mode menu's choice goes first, as it went when it was made in the
  // dialogue: once for each file it was chosen for.
  if (settings.styleChosen && settings.style != '0' && settings.printerModes) {
    for (size_t i = 0; i < count; ++i) {
      SendSequence(link, family, FamilyReset(family));
      SendSequence(link, family, StyleSequence(family, settings.style));
    }
  }

  // The dialogue names the job after the last part of the first file's name.
  const std::string jobName = !print.jobName.empty() ? print.jobName
                              : count == 0
                                  ? std::string(kProgramName)
                                  : JobName(kProgramName, LastPart(print.files[0].input.name));
  // A stacked job's set-up before each file and reset after the last: only
  // with printer modes on (the S switch also keeps Toshiba mode off).
  const bool setUps = stacked && settings.printerModes;
  RunEnd runEnd{stacked, setUps ? FamilyReset(family) : std::string_view()};
  const PathOrder order = stacked ? PathOrder::JobRunner : PathOrder::Dialogue;

  for (size_t i = 0; i < count; ++i) {
    const CheckedFile& file = print.files[i];
    const PrintSettings& s = file.settings;
    const PrintPath path = ChoosePrintPath(s, order);
    op.ForFile(i);
    if (print.events != nullptr) {
      const int64_t lines = file.survey.lines > 0 ? file.survey.lines : 1;
      print.events->FileStarts(i, path == PrintPath::Mashed ? (lines + 1) / 2 : lines);
    }
    if (setUps) {
      SendSequence(link, family, FamilyReset(family));
      SendSequence(link, family, StyleSequence(family, s.Style));
    }

    TextInput text;
    text.Hold(s.ChosenFile);
    text.SetEncoding(s.Encoding);
    // A mashed file with form feeds, or tabs not at 8, prints from its work
    // file, which goes again once printed.
    std::optional<HostWorkPlace> place;
    WorkFileResult made;
    if (path == PrintPath::Mashed && NeedsWorkFile(s, print.carry)) {
      place.emplace(print.work.Path(), &print.printer);
      WorkDirOperator ask(print.work);
      made = MakeWorkFile(*place, ask, text, s.TabSize, print.carry.LastChar);
      if (made.outcome != WorkFileOutcome::Made) {
        if (made.outcome == WorkFileOutcome::Declined)
          return fail({Cause::CannotCreate, ask.Why()});
        return fail({Cause::CannotOpen, "cannot be read whole"});
      }
      text = TextInput();
      text.Hold(HoldHostFile(place->PathOf(made.name)));
    }

    const EngineJob job{s, jobName, family, settings.printerModes, i == 0, i + 1 == count, &runEnd};
    PrintRun run{job, text, print.carry, link, op};
    const PrintResult printed =
        path == PrintPath::Mashed ? PrintMashedText(run) : PrintSingleColumn(run, path);
    text.Close();
    if (place) EraseMadeWorkFile(*place, made.name, made.id);

    switch (printed.outcome) {
      case PrintOutcome::Printed:
      case PrintOutcome::Quit:
        if (printed.ending == TextEnding::Whole) break;
        return fail({Cause::CannotOpen, printed.ending == TextEnding::Shrank
                                            ? "shrank while it printed; the print is incomplete"
                                            : "a read failed; the print is incomplete"});
      case PrintOutcome::NotOpened:
        return fail({Cause::CannotOpen, "is gone since it was checked"});
      case PrintOutcome::Leave:
      case PrintOutcome::PrinterOff: {
        // A mashed file's leaving bytes hold the reset already.
        if (print.resetAfterStop && path != PrintPath::Mashed)
          SendSequence(link, family, FamilyReset(family));
        Problem why = op.Left();
        if (!why) why = {Cause::WriteFailed, "the printer went off line"};
        return fail(why);
      }
    }
    if (print.events != nullptr) print.events->FileEnds(i);
    ++result.filesSent;
  }
  if (runEnd.resetDue && !runEnd.reset.empty()) SendSequence(link, family, runEnd.reset);
  EndPrinterJob(link, op);
  if (op.Left()) return fail(op.Left());
  result.stoppedIn = result.filesSent;
  result.sheets = link.Sheets();
  return result;
}

Problem FinishPrint(PrinterChannel& printer) {
  const PrinterReport report = printer.Finish("");
  if (!report.failed) return {};
  // The printer's lines, without the program's name they start with, one
  // after the other.
  std::string words;
  size_t at = 0;
  while (at < report.words.size()) {
    size_t end = report.words.find('\n', at);
    if (end == std::string::npos) end = report.words.size();
    std::string line = report.words.substr(at, end - at);
    if (const size_t colon = line.find(": "); colon != std::string::npos && line.find(' ') > colon)
      line = line.substr(colon + 2);
    if (!line.empty()) words += (words.empty() ? "" : "; ") + line;
    at = end + 1;
  }
  return {Cause::WriteFailed, words.empty() ? "the printer did not take the whole print" : words};
}

}  // namespace quillet::batch
