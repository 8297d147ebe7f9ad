// A queue's text file printed through the engine: checked and surveyed as
// the dialogue does, then printed as the dialogue prints one file with
// F1, once a copy, with the printer mode's bytes first when one is set.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "filter/queue_options.h"
#include "platform/printers/printer_port.h"

namespace quillet::filter {

// What the filter hears while a file prints.
struct PrintWatch {
  std::function<bool()> cancelled;    // looked at between lines
  std::function<void(int)> progress;  // 0 to 100 over all copies
};

enum class TextPrintEnd {
  Printed,
  CannotOpen,     // the file cannot be opened or read
  NotText,        // refused by the text check
  TooWideToMash,  // its widest line does not fit a mashed column
  NoWorkFile,     // the mashed print's work file could not be made
  Cancelled,      // stopped between lines: the page ended and the printer reset
  OutputFailed,   // the printer's data could not all be written
};

struct TextPrint {
  TextPrintEnd end = TextPrintEnd::Printed;
  int64_t widest = 0;  // the widest line, for TooWideToMash
};

// path: a host file; workDir: where a mashed print's work file goes.
TextPrint PrintQueueText(const std::string& path, const QueueSettings& settings, int copies,
                         const std::string& workDir, PrinterChannel& channel,
                         const PrintWatch& watch);

}  // namespace quillet::filter
