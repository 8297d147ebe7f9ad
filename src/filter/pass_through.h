// Printer data that comes ready (it starts with ESC: a capture of
// Quillet!'s, an emulator's output) goes to the printer as it is.
#pragma once

#include <functional>
#include <string>

#include "batch/batch_run.h"
#include "filter/queue_print.h"
#include "filter/sheet_output.h"
#include "platform/printers/printer_family.h"

namespace quillet::filter {

// True when the file starts with ESC, or with the NUL test byte and ESC
// that open a capture of a mashed print.
bool StartsWithEscape(const std::string& path);

// Copies the file to the output once a copy. A cancelled job, seen between
// blocks, ends the line, feeds the sheet out and resets the printer
// (Interrupted).
batch::Problem PassThrough(const std::string& path, int copies, PrinterFamily family,
                           SheetOutput& out, const PrintWatch& watch);

}  // namespace quillet::filter
