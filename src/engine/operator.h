// The operator of a print: whoever answers what a person at the printer
// answers while a file prints. The engine asks; it never draws, reads a key
// or ends the program. The full-screen dialogue answers with its prompts; a
// script or a test answers from a table.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/printers/printer_port.h"

namespace quillet {

// Esc in mid-print: print on, give up the file being printed, or leave the
// program (the engine then sends what ends the page and returns Leave).
enum class StopAnswer { GoOn, QuitFile, Leave };

// How far a file's progress stood: the steps filled and the lines counted
// toward the next.
struct ProgressMark {
  int cells = 0;
  int64_t count = 0;
};

// A printer that failed the test byte before a mashed print.
enum class ProbeAnswer { TryAgain, Ignore, Leave };

class Operator {
 public:
  virtual ~Operator() = default;

  // The file's lines (the rows of a mashed file) go out from here on, and
  // every progressStep of them fill one step of its progress.
  virtual void PrintStarts(int64_t progressStep) = 0;
  // One line (or row) went to the printer.
  virtual void LinePrinted() = 0;
  // The whole file went out.
  virtual void PrintEnds() = 0;
  // Where the progress stands; and the progress shown again as it stood at
  // a mark, for a print that goes on from an earlier sheet.
  virtual ProgressMark ProgressNow() = 0;
  virtual void ProgressFrom(const ProgressMark& mark) = 0;

  // Between lines: true when the operator asked to stop (Esc).
  virtual bool StopAsked() = 0;
  // Esc was pressed: what now.
  virtual StopAnswer AskStop() = 0;

  // One pause while the printer is out of paper, busy or failing; true when
  // the operator asked to stop meanwhile.
  virtual bool PrinterPause(PrinterStates state) = 0;
  // The printer takes bytes again: the wait is over.
  virtual void PrinterGoesOn() = 0;

  // A printer that went off, or lost its job, and takes the print up again
  // once back (a network printer, a capture file): true once it is back,
  // false when the operator leaves instead. where() tells, while the wait
  // lasts, where the print goes on ("" while that is not known).
  virtual bool AwaitPrinter(const std::function<std::string()>& where) = 0;
  // The printer was turned off: the operator is told. The print then ends
  // (PrintOutcome::PrinterOff).
  virtual void PrinterTurnedOff() = 0;
  // The test byte before a mashed print failed.
  virtual ProbeAnswer PrinterProblem() = 0;
};

}  // namespace quillet
