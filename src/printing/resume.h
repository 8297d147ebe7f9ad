// A print whose printer can lose its job in mid-print (a network printer
// killed or restarted) goes on from a sheet the printer is known to have
// kept: the sheets of the printing file are logged with the stream offset
// where each begins and the progress bar as it stood there, and a lost job
// is taken up again from the latest one at or before the first byte the
// printer may not have kept. Sheets may print twice; no line is missed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer_port.h"

namespace quillet {

struct Context;

struct SheetStart {
  uint64_t offset = 0;  // in the print run's stream
  int64_t number = 1;   // of the file's sheets, from 1
  int cells = 0;        // ProgressCells and ProgressCount there
  int64_t count = 0;
};

class SheetLog {
 public:
  // The file's first sheet begins at the stream offset now. Nothing is
  // logged for a printer whose job cannot be lost.
  explicit SheetLog(Context& ctx);
  bool Active() const { return active_; }
  // Bytes about to be written: a sheet begins after each form feed in them.
  void Note(Context& ctx, std::string_view bytes);
  // The sheet to go on from after the loss of this job.
  const SheetStart& Choose(const Context& ctx, const LostJob& lost) const;

  // At most this many sheets are kept: past it every other one goes (the
  // first stays), so a print goes on from an earlier sheet at worst.
  static constexpr size_t kMaxSheets = 4096;

 private:
  bool active_ = false;
  std::vector<SheetStart> sheets_;
  int64_t next_ = 2;
};

// What the prompt says before the print goes on from the sheet.
std::string ResumeWhere(const SheetStart& from);

enum class Resume {
  None,      // the printer's job cannot be lost: the caller's own handling
  SameJob,   // the printer is back and its job goes on
  FromSheet  // the job was lost: the print goes on from the sheet in from
};

// A resumable printer off in mid-print, or its job lost: "Printer not on!"
// (saying where the print goes on once the loss is known) until the printer
// is back, or the operator leaves with Esc. The prompts are wiped when
// printing goes on. After a loss the channel goes on from the chosen sheet,
// whose start comes back in from, and the progress display is drawn as it
// stood there: the caller makes the file's bytes again from its start and
// sends those from that sheet on.
Resume AwaitPrinterBack(Context& ctx, const SheetLog& log, SheetStart& from);

// The path of a print run's last file, once the file is sent: on a printer
// whose job can be lost the run's job is closed here (the job runner's reset
// sent first), where a loss can still be taken up from a sheet of this file.
// The printer is waited for with Esc at hand. FromSheet when the job was
// lost (as AwaitPrinterBack); None when the job cannot be lost or the file
// is not the run's last (the run's end closes the job).
Resume EndRunHere(Context& ctx, const SheetLog& log, SheetStart& from);

}  // namespace quillet
