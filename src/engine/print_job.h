// One file's print as the engine takes it: the settings it prints with, the
// text, the state that carries from file to file, the printer and the
// operator; and what came of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/carry.h"
#include "engine/operator.h"
#include "engine/print_settings.h"
#include "engine/printer_link.h"
#include "engine/printer_setup.h"
#include "platform/printers/printer_family.h"
#include "platform/printers/printer_port.h"
#include "platform/text/text_file.h"

namespace quillet {

// The end of a print run of stacked files: the reset the job runner sends
// once the last file has gone ("" when it sends none), still due or sent.
// On a printer whose job can be lost the last file's print sends it and
// closes the job itself, so that a loss at the end still goes on from a
// sheet of that file.
struct RunEnd {
  bool resetDue = false;
  std::string_view reset;
};

// The settings a file prints with, beside its own, and where the file
// stands in its print run.
struct EngineJob {
  const PrintSettings& settings;
  std::string_view jobName;  // what the printer's job is called (JobName)
  PrinterFamily family = PrinterFamily::Epson;
  bool printerModes = true;  // off (the S switch): no line is foreseen to wrap
  bool firstOfRun = true;
  bool lastOfRun = true;
  RunEnd* runEnd = nullptr;  // none: no reset is due
  PrinterSetUp setUp{};      // the form length and character table
};

// Everything one print works with.
struct PrintRun {
  const EngineJob& job;
  TextInput& text;  // assigned (or held); opened again from its start
  PrintCarry& carry;
  PrinterLink& printer;
  Operator& op;
};

enum class PrintPath { Mashed, AsIs, PagedNumbered, Paged };

// The dialogue, printing one file, looks at the file's own page breaks
// before page numbers; the job runner, printing stacked files, at page
// numbers first: the two part for a file with its own page breaks whose
// PageNumbers still says 'Y'.
enum class PathOrder { Dialogue, JobRunner };

PrintPath ChoosePrintPath(const PrintSettings& settings, PathOrder order);

enum class PrintOutcome {
  Printed,     // to its end, or to where its text ended short (see ending)
  Quit,        // the operator gave the file up
  NotOpened,   // gone since it was chosen: nothing was printed
  Leave,       // the operator leaves the program (the caller ends it, status 0)
  PrinterOff,  // the printer was turned off: the print is given up (status 1)
};

struct [[nodiscard]] PrintResult {
  PrintOutcome outcome = PrintOutcome::Printed;
  TextEnding ending = TextEnding::Whole;  // Printed: whether the whole text went
};

// One file, single column: numbered pages, plain pages, or as it is.
PrintResult PrintSingleColumn(PrintRun& run, PrintPath path);
// One file in two columns, read as it is (the work file when it needs one).
PrintResult PrintMashedText(PrintRun& run);
// Mashed printing reads a work file when the file has form feeds or the tab
// size is not 8.
bool NeedsWorkFile(const PrintSettings& settings, const PrintCarry& carry);
// The test byte before a mashed print, asked again while the operator says
// so; false when the operator leaves.
[[nodiscard]] bool ProbePrinter(PrinterLink& printer, Operator& op);
// What goes to the printer when the operator leaves in mid-print: the page
// ejected (a single-column page only when its last character did not eject
// it), and after a mashed file the family's reset.
void SendLeavingBytes(PrinterLink& printer, PrinterFamily family, const PrinterSetUp& setUp,
                      bool mashed, uint8_t lastChar);
// Sent blind: a printer that is off must not stop a sequence. A reset
// starts the printer's set-up anew, and the program's set-up (form length,
// character table) follows it.
void SendSequence(PrinterLink& printer, PrinterFamily family, const PrinterSetUp& setUp,
                  std::string_view sequence);
// The start of a print run: the program's set-up, when it has one.
void SendRunSetUp(PrinterLink& printer, const PrinterSetUp& setUp);
// A print job's name: the program's, then the last part of the file's
// name ("Quillet! REPORT.TXT").
std::string JobName(std::string_view program, std::string_view fileName);

}  // namespace quillet
