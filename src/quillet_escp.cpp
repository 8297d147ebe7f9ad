// quillet-escp: the print system's filter for a Quillet! queue. Plain
// text becomes Quillet!'s pages in the printer's own fonts; printer data
// that starts with ESC goes through as it is. The print system starts it
// as
//   quillet-escp JOB USER TITLE COPIES OPTIONS [FILE]
// with the queue's PPD in $PPD; the printer's data goes to standard
// output, the status lines to standard error. Exit status 0 when all of
// the job was written, else 1.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "filter/cancel_signal.h"
#include "filter/cups_job.h"
#include "filter/job_input.h"
#include "filter/pass_through.h"
#include "filter/print_text.h"
#include "filter/queue_options.h"
#include "filter/sheet_output.h"
#include "filter/status_lines.h"
#include "platform/printers/printer_port.h"

namespace {

using namespace quillet;
using namespace quillet::filter;

// The status line that tells why the job did not print whole.
void Report(StatusLines& status, const TextPrint& printed) {
  switch (printed.end) {
    case TextPrintEnd::Printed:
      status.Info("Sheets printed: " + std::to_string(status.Sheets()));
      break;
    case TextPrintEnd::CannotOpen:
      status.Error("Cannot read the job's text");
      break;
    case TextPrintEnd::NotText:
      status.Error("Not a text file: the job was not printed");
      break;
    case TextPrintEnd::TooWideToMash:
      status.Error("Cannot mash: the widest line has " + std::to_string(printed.widest) +
                   " characters, a mashed column 78; the job was not printed");
      break;
    case TextPrintEnd::NoWorkFile:
      status.Error("Cannot create the work file in " + WorkDirectory());
      break;
    case TextPrintEnd::Cancelled:
      status.Info("Job cancelled: the sheet was fed out and the printer reset");
      break;
    case TextPrintEnd::OutputFailed:
      status.Error("The printer took only part of the job");
      break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A device that goes away makes a write fail, not the filter end unheard.
  signal(SIGPIPE, SIG_IGN);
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

  const std::string workDir = WorkDirectory();
  JobInput input;
  if (!input.Open(args.file, STDIN_FILENO, workDir, error)) {
    status.Error(error);
    return 1;
  }

  SheetOutput out(STDOUT_FILENO, [&status] { status.Sheet(); });
  const PrintWatch watch{[&cancel] { return cancel.Raised(); },
                         [&status](int percent) { status.Progress(percent); }};
  TextPrint printed;
  if (input.StartsWithEscape()) {
    printed.end = PassThrough(input.Path(), args.copies, settings.family, out, watch);
  } else {
    PrinterChannel channel(std::make_unique<SheetTarget>(out));
    printed = PrintQueueText(input.Path(), settings, args.copies, workDir, channel, watch);
  }
  Report(status, printed);
  return printed.end == TextPrintEnd::Printed ? 0 : 1;
}
