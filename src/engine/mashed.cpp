// Two-column mashed printing: 100 lines down the left column and the next
// 100 down the right, each 78 characters wide, on a sheet in the printer's
// smallest print. The two column buffers are fixed and reused for every
// sheet; each printed row is built in a buffer on the stack and goes to the
// printer in one write.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/print_job.h"
#include "engine/printer_codes.h"
#include "engine/resume.h"
#include "platform/os/io_code.h"
#include "platform/printers/printer_family.h"
#include "platform/printers/printer_port.h"
#include "platform/text/text_file.h"

namespace quillet {
namespace {

constexpr size_t kWidth = MashColumns::kWidth;
constexpr std::string_view kDivider = " | ";
constexpr std::string_view kLineEnd = "\r\n";
constexpr const char* kHeadingText = "( Column ";
constexpr const char* kHeadingClose = " )";
constexpr int kLeftField = 40;
constexpr int kRightField = 77;
// The printer's own tab stops count from the sheet's edge and would not line
// up in the right column, so a tab in either column becomes spaces up to the
// next multiple of 8 counted from the start of its own column. Only tab size
// 8 leaves tabs here: for any other the work file has made them spaces.
constexpr size_t kColumnTabStop = kPrinterTabStop;

// An entry holding exactly one space is empty.
bool IsEmptyEntry(const std::string& entry) {
  return entry.size() == 1 && entry[0] == ' ';
}

// Every entry back to one space; the capacity of each entry stays.
void ClearColumns(MashColumns& mash) {
  for (int i = 1; i <= MashColumns::kRows; ++i) {
    mash.Left[i].assign(1, ' ');
    mash.Right[i].assign(1, ' ');
  }
  mash.LeftFill = 1;
  mash.RightFill = 1;
}

void ReserveColumns(MashColumns& mash) {
  for (int i = 1; i <= MashColumns::kRows; ++i) {
    // A tab expanded at the last column may reach 7 columns past the width
    // before the entry is cut.
    mash.Left[i].reserve(kWidth + kColumnTabStop);
    mash.Right[i].reserve(kWidth + kColumnTabStop);
  }
}

// The line's first 78 columns, its tabs expanded.
void SetEntryText(std::string& entry, std::string_view line) {
  if (line.find('\t') == std::string_view::npos) {
    entry.assign(line.data(), std::min(line.size(), kWidth));
    return;
  }
  entry.clear();
  for (const char ch : line) {
    if (entry.size() >= kWidth) break;
    if (ch == '\t')
      entry.append(kColumnTabStop - entry.size() % kColumnTabStop, ' ');
    else
      entry.push_back(ch);
  }
  if (entry.size() > kWidth) entry.resize(kWidth);
}

// A left entry is always 78 characters: the line padded with spaces, or cut.
void SetLeftEntry(std::string& entry, std::string_view line) {
  SetEntryText(entry, line);
  entry.append(kWidth - entry.size(), ' ');
}

// A right entry is the line's first 78 columns, unpadded.
void SetRightEntry(std::string& entry, std::string_view line) {
  SetEntryText(entry, line);
}

// Appends text to a fixed buffer; returns the new length.
template <size_t N>
size_t Put(std::array<char, N>& buffer, size_t at, std::string_view text) {
  std::copy(text.begin(), text.end(), buffer.begin() + static_cast<std::ptrdiff_t>(at));
  return at + text.size();
}

// The heading line with both column numbers, then two empty lines. Each
// "( Column " stands right-aligned in its field, the right one's field
// starting where the left heading ended.
void WriteHeading(PrintRun& run) {
  std::array<char, 256> line;
  const int n = std::snprintf(
      line.data(), line.size(), "%*s%lld%s%*s%lld%s\r\n\r\n\r\n", kLeftField, kHeadingText,
      static_cast<long long>(run.carry.Mash.LeftColumnNumber), kHeadingClose, kRightField,
      kHeadingText, static_cast<long long>(run.carry.Mash.RightColumnNumber), kHeadingClose);
  // The print paths never read a write's IoCode: PrinterState, asked at the
  // end, tells an operator whose printer went off.
  (void)run.printer.Write(std::string_view(line.data(), static_cast<size_t>(n)));
}

// One row: the left entry, the divider, the right entry and a line end.
IoCodes WriteRow(PrintRun& run, const std::string& left, const std::string& right) {
  std::array<char, kWidth + kDivider.size() + kWidth + kLineEnd.size()> row;
  size_t n = Put(row, 0, left);
  n = Put(row, n, kDivider);
  n = Put(row, n, right);
  n = Put(row, n, kLineEnd);
  return run.printer.Write(std::string_view(row.data(), n));
}

// How a sheet ended.
enum class Sheet {
  Done,
  Quit,       // the operator gave the file up
  Leave,      // the operator leaves the program
  FromSheet,  // the printer's job was lost: the file goes on from a sheet
};

Sheet FromResume(Resume resume) {
  return resume == Resume::FromSheet ? Sheet::FromSheet
         : resume == Resume::Left    ? Sheet::Leave
                                     : Sheet::Done;
}

// One sheet from the column buffers.
Sheet WriteMashedPage(PrintRun& run, SheetLog& sheets, SheetStart& from) {
  Operator& op = run.op;
  MashColumns& mash = run.carry.Mash;

  WriteHeading(run);
  for (int row = 1; row <= MashColumns::kRows; ++row) {
    // Writes never wait: a printer that has fallen a block behind is waited
    // for here, with a stop still at hand, and a network printer that goes
    // off meanwhile is waited for as it comes back.
    bool stop = false;
    if (run.printer.Backlogged()) {
      while (!stop && run.printer.Backlogged()) {
        if (sheets.Active() && run.printer.State() == PrinterStates::Off) {
          op.PrinterGoesOn();
          const Sheet back = FromResume(AwaitPrinterBack(run, sheets, from));
          if (back != Sheet::Done) return back;
          continue;
        }
        stop = op.PrinterPause(PrinterStates::Busy);
      }
      op.PrinterGoesOn();
    }
    if (stop || op.StopAsked()) {
      switch (op.AskStop()) {
        case StopAnswer::GoOn:
          break;
        case StopAnswer::QuitFile:
          return Sheet::Quit;
        case StopAnswer::Leave:
          run.text.Close();
          SendLeavingBytes(run.printer, run.job.family, run.job.setUp, true, run.carry.LastChar);
          return Sheet::Leave;
      }
    }
    LostJob lost;
    if (sheets.Logging() && run.printer.JobLost(lost)) {
      const Sheet back = FromResume(AwaitPrinterBack(run, sheets, from));
      if (back != Sheet::Done) return back;
    }
    // Rows without a left entry are skipped, so a short last sheet ends early.
    if (!IsEmptyEntry(mash.Left[row])) {
      // A network printer that went off is waited for; its lost job goes on
      // from a sheet it kept.
      if (WriteRow(run, mash.Left[row], mash.Right[row]) != IoCodes::Ok) {
        const Sheet back = FromResume(AwaitPrinterBack(run, sheets, from));
        if (back != Sheet::Done) return back;
      }
      op.LinePrinted();
    }
  }
  sheets.Note("\f");
  (void)run.printer.Write("\f");
  return Sheet::Done;
}

}  // namespace

bool NeedsWorkFile(const PrintSettings& settings, const PrintCarry& carry) {
  // Form feeds become separators and tabs spaces in the work file; a file
  // without either is read as it is.
  return carry.TrailingFormFeed || settings.EmbeddedFormFeeds == 1 ||
         settings.TabSize != kPrinterTabStop;
}

bool ProbePrinter(PrinterLink& printer, Operator& op) {
  for (;;) {
    if (printer.Write(std::string_view("\0", 1)) == IoCodes::Ok) return true;
    switch (op.PrinterProblem()) {
      case ProbeAnswer::TryAgain:
        break;
      case ProbeAnswer::Ignore:
        return true;
      case ProbeAnswer::Leave:
        return false;
    }
  }
}

PrintResult PrintMashedText(PrintRun& run) {
  TextInput& text = run.text;
  MashColumns& mash = run.carry.Mash;
  const PrinterFamily family = run.job.family;
  run.printer.NameJob(run.job.jobName);
  // A file (or work file) gone since it was made is not printed: an empty
  // sheet would pass for it.
  if (run.printer.Reopen(text) != IoCodes::Ok) {
    text.Close();
    return {PrintOutcome::NotOpened};
  }
  if (!ProbePrinter(run.printer, run.op)) {
    text.Close();
    return {PrintOutcome::Leave};
  }
  if (run.job.firstOfRun) SendRunSetUp(run.printer, run.job.setUp);
  // Sent whatever the S switch says.
  SendSequence(run.printer, run.job.family, run.job.setUp, FamilyMash(family));
  // The unit of the progress bar becomes a printed row, which carries two lines.
  run.op.PrintStarts(run.job.settings.ProgressStep / 2 + 1);

  ReserveColumns(mash);
  SheetLog sheets(run.printer, run.op);
  SheetStart from;         // where a lost job's print goes on
  int64_t keptSheets = 0;  // sheets the printer kept: their lines are read, not sent
  Sheet end = Sheet::Done;
  bool resetSent = false;
  // A read that failed, or a file that shrank, ends the text short: the
  // sheet read so far is printed, but the progress does not run full.
  TextEnding ending = TextEnding::Whole;
  // A column shows a line's first 78 characters at most: the rest is
  // skipped as it is read.
  std::string line;
  line.reserve(kWidth);
  for (;;) {
    mash.LeftColumnNumber = 1;
    mash.RightColumnNumber = 2;
    ClearColumns(mash);
    int64_t sheet = 1;
    auto writePage = [&] {
      end = sheet++ > keptSheets ? WriteMashedPage(run, sheets, from) : Sheet::Done;
    };
    end = Sheet::Done;
    while (!text.Eof()) {
      if (mash.RightFill > MashColumns::kRows) {
        // The sheet is full: no line is read in this pass.
        writePage();
        if (end != Sheet::Done) break;
        ClearColumns(mash);
        mash.LeftColumnNumber += 2;
        mash.RightColumnNumber += 2;
      } else if (mash.LeftFill > MashColumns::kRows) {
        text.ReadLine(line, kWidth);
        SetRightEntry(mash.Right[mash.RightFill], line);
        ++mash.RightFill;
      } else {
        text.ReadLine(line, kWidth);
        SetLeftEntry(mash.Left[mash.LeftFill], line);
        ++mash.LeftFill;
      }
    }
    if (end == Sheet::Done) ending = text.Ending();
    // The last sheet, a full one when the file ended exactly at a sheet's end.
    if (end == Sheet::Done) writePage();
    if (end == Sheet::Leave) return {PrintOutcome::Leave};
    if (end == Sheet::Quit) {
      // Ejects the partial sheet.
      (void)run.printer.Write("\f");
    } else if (end == Sheet::Done && ending == TextEnding::Whole) {
      run.op.PrintEnds();
    }
    if (end != Sheet::FromSheet) {
      // A capture file's last block goes first, so that a failed write shows
      // as a printer that is off-line.
      (void)run.printer.HandOn();
      LostJob lost;
      if (run.printer.State() == PrinterStates::Off ||
          (sheets.Logging() && run.printer.JobLost(lost))) {
        const Resume resume = AwaitPrinterBack(run, sheets, from);
        if (resume == Resume::None) {
          run.op.PrinterTurnedOff();
          text.Close();
          return {PrintOutcome::PrinterOff};
        }
        if (resume == Resume::Left) return {PrintOutcome::Leave};
        if (resume == Resume::FromSheet) end = Sheet::FromSheet;
      }
    }
    if (end == Sheet::Done) {
      // The run's last file closes the job while a loss can still be taken
      // up: the reset goes first.
      SendSequence(run.printer, run.job.family, run.job.setUp, FamilyReset(family));
      resetSent = true;
      const Resume resume = EndRunHere(run, sheets, from);
      if (resume == Resume::Left) return {PrintOutcome::Leave};
      if (resume == Resume::FromSheet) {
        end = Sheet::FromSheet;
        resetSent = false;
      }
    }
    if (end != Sheet::FromSheet) break;
    // The file again from its start, sent from the sheet on.
    keptSheets = from.number - 1;
    (void)run.printer.Reopen(text);
  }
  if (!resetSent) SendSequence(run.printer, run.job.family, run.job.setUp, FamilyReset(family));
  text.Close();
  return {end == Sheet::Quit ? PrintOutcome::Quit : PrintOutcome::Printed, ending};
}

}  // namespace quillet
