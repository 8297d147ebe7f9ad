// quillet-escp: the print system's filter for a Quillet! queue. Plain
// text becomes Quillet!'s pages in the printer's own fonts; printer data
// that starts with ESC (or with a mashed print's NUL and ESC) goes through
// as it is. The print system starts it as
//   quillet-escp JOB USER TITLE COPIES OPTIONS [FILE]
// with the queue's PPD in $PPD; the printer's data goes to standard
// output, the status lines to standard error. Exit status 0 when all of
// the job was written, else 1.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "batch/batch_run.h"
#include "filter/cups_job.h"
#include "filter/pass_through.h"
#include "filter/queue_options.h"
#include "filter/queue_print.h"
#include "filter/sheet_output.h"
#include "filter/status_lines.h"
#include "platform/files/private_directory.h"
#include "platform/os/cancel_signal.h"
#include "platform/os/standard_streams.h"
#include "platform/os/stop_signals.h"
#include "platform/printers/printer_port.h"

namespace {

using namespace quillet;
using namespace quillet::filter;

// The status line that tells how the job ended; name: the job's document.
void Report(StatusLines& status, const std::string& name, const batch::Problem& problem) {
  if (!problem) {
    status.Info("Sheets printed: " + std::to_string(status.Sheets()));
  } else if (problem.cause == batch::Cause::Interrupted) {
    status.Info("Job cancelled: the sheet was fed out and the printer reset");
  } else {
    status.Error(name + ": " + problem.what);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A device that goes away makes a write fail, not the filter end unheard.
  IgnoreBrokenPipe();
  CancelSignal cancel;
  StatusLines status(stderr);

  FilterArgs args;
  std::string error;
  if (!ParseFilterArgs(argc, argv, args, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const JobOptions options = ReadJobOptions(args.options, std::getenv("PPD"));
  if (options.ppdUnreadable) status.Info("The queue's PPD file cannot be read: the defaults hold");
  const QueueSettings settings = ReadQueueSettings(options.queue, options.job);
  const std::string name = args.title.empty() ? "the job" : args.title;

  // The job's file, or standard input copied into the work directory.
  // The filter runs as a user that may not write its working directory.
  batch::WorkDir work(HostTemporaryDirectory());
  const batch::StopFlag noStop = 0;  // a cancel while the job comes in is seen once it prints
  batch::InputFile input;
  if (const batch::Problem taken =
          batch::TakeInput(args.file.empty() ? "-" : args.file, work, noStop, input)) {
    Report(status, name, taken);
    return 1;
  }

  SheetOutput out(kStandardOutput, [&status] { status.Sheet(); });
  const PrintWatch watch{[&cancel] { return cancel.Raised(); },
                         [&status](int percent) { status.Progress(percent); }};
  batch::Problem problem;
  if (StartsWithEscape(input.hostPath)) {
    problem = PassThrough(input.hostPath, args.copies, settings.family, out, watch);
  } else {
    PrinterChannel channel(std::make_unique<SheetTarget>(out));
    problem = PrintQueueText(input, settings, args.copies, work, channel, watch);
  }
  Report(status, name, problem);
  return problem ? 1 : 0;
}
