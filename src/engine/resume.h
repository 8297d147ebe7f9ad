// A print whose printer can lose its job in mid-print (a network printer
// killed or restarted) goes on from a sheet the printer is known to have
// kept: the sheets of the printing file are logged with the stream offset
// where each begins and the progress as it stood there, and a lost job is
// taken up again from the latest one at or before the first byte the
// printer may not have kept. Sheets may print twice; no line is missed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/operator.h"
#include "engine/print_job.h"
#include "engine/printer_link.h"
#include "platform/printers/printer_port.h"

namespace quillet {

struct SheetStart {
  uint64_t offset = 0;  // in the print run's stream
  int64_t number = 1;   // of the file's sheets, from 1
  int cells = 0;        // the progress there
  int64_t count = 0;
};

class SheetLog {
 public:
  // The file's first sheet begins at the stream offset now. Active for a
  // resumable printer; the sheets after it are logged only for one whose
  // job can be lost (a capture file picks up where it failed).
  SheetLog(PrinterLink& printer, Operator& op);
  bool Active() const { return active_; }
  bool Logging() const { return logging_; }
  // Bytes about to be written: a sheet begins after each form feed in them.
  void Note(std::string_view bytes);
  // The sheet to go on from after the loss of this job; firstOfRun: the
  // file is the print run's first.
  const SheetStart& Choose(const LostJob& lost, bool firstOfRun) const;

  // At most this many sheets are kept: past it every other one goes (the
  // first stays), so a print goes on from an earlier sheet at worst.
  static constexpr size_t kMaxSheets = 4096;

 private:
  PrinterLink& printer_;
  Operator& op_;
  bool active_ = false;
  bool logging_ = false;
  std::vector<SheetStart> sheets_;
  int64_t next_ = 2;
};

// What the operator is told before the print goes on from the sheet.
std::string ResumeWhere(const SheetStart& from);

enum class Resume {
  None,       // the printer's job cannot be lost: the caller's own handling
  SameJob,    // the printer is back and its job goes on
  FromSheet,  // the job was lost: the print goes on from the sheet in from
  Left,       // the operator left instead of waiting
};

// A resumable printer off in mid-print, or its job lost: the operator waits
// for it (told where the print goes on once the loss is known). After a
// loss the channel goes on from the chosen sheet, whose start comes back in
// from, and the progress is shown as it stood there: the caller makes the
// file's bytes again from its start and sends those from that sheet on.
Resume AwaitPrinterBack(PrintRun& run, const SheetLog& log, SheetStart& from);

// The path of a print run's last file, once the file is sent: on a printer
// whose job can be lost the run's job is closed here (the job runner's reset
// sent first, when due), where a loss can still be taken up from a sheet of
// this file. The printer is waited for with a stop at hand. FromSheet when
// the job was lost (as AwaitPrinterBack); None when the job cannot be lost
// or the file is not the run's last (the run's end closes the job); Left
// when the operator left (the page ejected as at any stop).
Resume EndRunHere(PrintRun& run, const SheetLog& log, SheetStart& from);

}  // namespace quillet
