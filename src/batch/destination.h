// Where a batch print goes: a printer, named as QUILLET_PRINTER names one,
// or an output file ("-" standard output; a name ending in ".pdf" the
// virtual printer's pages).
#pragma once

#include <memory>
#include <string>

#include "batch/batch_run.h"
#include "platform/printers/printer_port.h"

namespace quillet::batch {

struct Destination {
  enum class Kind { Printer, Output };
  Kind kind = Kind::Printer;
  bool given = false;  // Printer: false for the program's usual default
  std::string value;   // the printer setting, or the output's name
};

struct OpenedPrinter {
  std::unique_ptr<PrinterChannel> channel;
  bool finalWrites = false;  // a file or a stream: a failed write is not waited out
  std::string name;          // for messages
  std::string emptyBefore;   // a regular output file that the print replaces
};

// Opens the target. PrinterUnavailable for a printer that cannot be opened
// (a bad setting, no such queue, device or host), CannotCreate for an
// output that cannot be made; the reason names the value.
Problem OpenDestination(const Destination& where, VirtualPrinterOpener openVirtual,
                        const StopFlag& stop, OpenedPrinter& out);

// An output file's earlier contents go, once the inputs have passed their
// checks (an input that is the output was refused by then).
Problem EmptyOutput(const OpenedPrinter& printer);

// A target that writes to an open descriptor (standard output) in large
// blocks; a write that fails makes it off line for good.
std::unique_ptr<PrinterTarget> MakeStreamTarget(int fd, const StopFlag& stop);

}  // namespace quillet::batch
