// Two-column mashed printing: 100 lines down the left column and the next
// 100 down the right, each 78 characters wide, on a sheet in the printer's
// smallest print. The two column buffers are fixed and reused for every
// sheet; each printed row is built in a buffer on the stack and goes to the
// printer in one write.
#include "printing/mashed.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/context.h"
#include "intake/work_file.h"
#include "printing/file_failures.h"
#include "printing/printer_prompts.h"
#include "printing/progress.h"
#include "printing/resume.h"
#include "printing/styles.h"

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

// Form feeds become separators and tabs spaces in the work file; a file
// without either is read as it is.
bool NeedsWorkFile(const Context& ctx) {
  return ctx.TrailingFormFeed || ctx.CurrentJob.EmbeddedFormFeeds == 1 ||
         ctx.CurrentJob.TabSize != kPrinterTabStop;
}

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
void WriteHeading(Context& ctx) {
  std::array<char, 256> line;
  const int n = std::snprintf(
      line.data(), line.size(), "%*s%lld%s%*s%lld%s\r\n\r\n\r\n", kLeftField, kHeadingText,
      static_cast<long long>(ctx.Mash.LeftColumnNumber), kHeadingClose, kRightField, kHeadingText,
      static_cast<long long>(ctx.Mash.RightColumnNumber), kHeadingClose);
  // The print paths never read a write's IoCode: PrinterState, asked at the
  // end, tells an operator whose printer went off.
  (void)PrinterWrite(ctx.dos, std::string_view(line.data(), static_cast<size_t>(n)));
}

// One row: the left entry, the divider, the right entry and a line end.
IoCodes WriteRow(Context& ctx, const std::string& left, const std::string& right) {
  std::array<char, kWidth + kDivider.size() + kWidth + kLineEnd.size()> row;
  size_t n = Put(row, 0, left);
  n = Put(row, n, kDivider);
  n = Put(row, n, right);
  n = Put(row, n, kLineEnd);
  return PrinterWrite(ctx.dos, std::string_view(row.data(), n));
}

enum class PageEnd {
  Sent,
  Quit,      // the operator quit the file
  FromSheet  // the printer's job was lost: the file goes on from a sheet
};

// One sheet from the column buffers.
PageEnd WriteMashedPage(Context& ctx, SheetLog& sheets, SheetStart& from) {
  Platform& p = ctx.dos;
  CurrentJobState& job = ctx.CurrentJob;
  MashColumns& mash = ctx.Mash;

  WriteHeading(ctx);
  for (int row = 1; row <= MashColumns::kRows; ++row) {
    // Writes never wait: a printer that has fallen a block behind is waited
    // for here, with Esc still at hand, and a network printer that goes off
    // meanwhile brings its prompt.
    bool esc = false;
    if (PrinterBacklogged(p)) {
      PrinterWait wait;
      while (!esc && PrinterBacklogged(p)) {
        if (sheets.Active() && PrinterState(p) == PrinterStates::Off) {
          wait.End(ctx);
          if (AwaitPrinterBack(ctx, sheets, from) == Resume::FromSheet) return PageEnd::FromSheet;
          continue;
        }
        esc = wait.Pause(ctx, PrinterStates::Busy);
      }
      wait.End(ctx);
    }
    if (esc || KeyWaiting(p)) {
      job.PrintKey = esc ? kKeyEsc : ReadKeyChar(p);
      if (job.PrintKey == kKeyEsc) QuitOrExitPrompt(ctx);
    }
    if (job.QuitFile) {
      job.QuitFile = false;
      return PageEnd::Quit;
    }
    LostJob lost;
    if (sheets.Active() && PrinterJobLost(p, lost) &&
        AwaitPrinterBack(ctx, sheets, from) == Resume::FromSheet)
      return PageEnd::FromSheet;
    // Rows without a left entry are skipped, so a short last sheet ends early.
    if (!IsEmptyEntry(mash.Left[row])) {
      // A network printer that went off is waited for; its lost job goes on
      // from a sheet it kept.
      if (WriteRow(ctx, mash.Left[row], mash.Right[row]) != IoCodes::Ok &&
          AwaitPrinterBack(ctx, sheets, from) == Resume::FromSheet)
        return PageEnd::FromSheet;
      ProgressTick(ctx);
    }
  }
  sheets.Note(ctx, "\f");
  (void)PrinterWriteByte(p, '\f');
  return PageEnd::Sent;
}

}  // namespace

void PrintMashed(Context& ctx) {
  if (NeedsWorkFile(ctx)) {
    PrepareWorkFile(ctx);
    if (ctx.StepCode == StepCodes::BackUp) return;
  }
  PrintMashedText(ctx);
}

void PrintMashedText(Context& ctx) {
  Platform& p = ctx.dos;
  CurrentJobState& job = ctx.CurrentJob;
  MashColumns& mash = ctx.Mash;
  NamePrintJob(ctx);
  // A file (or work file) gone since it was made is not printed: an empty
  // sheet would pass for it.
  if (job.CurrentText.Reset(p) != IoCodes::Ok) {
    job.CurrentText.Close();
    EraseWorkFile(ctx);
    FileNotOpened(ctx);
    return;
  }
  // The unit of the progress bar becomes a printed row, which carries two lines.
  job.ProgressStep = job.ProgressStep / 2 + 1;
  PrinterProbe(ctx);
  // Sent whatever the S switch says.
  SendSequence(ctx, FamilyMash(ctx));
  StartProgress(ctx);

  ReserveColumns(mash);
  SheetLog sheets(ctx);
  SheetStart from;         // where a lost job's print goes on
  int64_t keptSheets = 0;  // sheets the printer kept: their lines are read, not sent
  PageEnd end = PageEnd::Sent;
  bool resetSent = false;
  // A read that failed, or a file that shrank, ends the text short: the
  // sheet read so far is printed, but the bar does not run full.
  TextEnding ending = TextEnding::Whole;
  for (;;) {
    mash.LeftColumnNumber = 1;
    mash.RightColumnNumber = 2;
    ClearColumns(mash);
    int64_t sheet = 1;
    auto writePage = [&] {
      end = sheet++ > keptSheets ? WriteMashedPage(ctx, sheets, from) : PageEnd::Sent;
    };
    end = PageEnd::Sent;
    while (!job.CurrentText.Eof()) {
      if (mash.RightFill > MashColumns::kRows) {
        // The sheet is full: no line is read in this pass.
        writePage();
        if (end != PageEnd::Sent) break;
        ClearColumns(mash);
        mash.LeftColumnNumber += 2;
        mash.RightColumnNumber += 2;
      } else if (mash.LeftFill > MashColumns::kRows) {
        job.CurrentText.ReadLine(job.LineBuffer, kMaxLineLength);
        SetRightEntry(mash.Right[mash.RightFill], job.LineBuffer);
        ++mash.RightFill;
      } else {
        job.CurrentText.ReadLine(job.LineBuffer, kMaxLineLength);
        SetLeftEntry(mash.Left[mash.LeftFill], job.LineBuffer);
        ++mash.LeftFill;
      }
    }
    if (end == PageEnd::Sent) ending = job.CurrentText.Ending();
    // The last sheet, a full one when the file ended exactly at a sheet's end.
    if (end == PageEnd::Sent) writePage();
    if (end == PageEnd::Quit) {
      // Ejects the partial sheet.
      (void)PrinterWriteByte(p, '\f');
    } else if (end == PageEnd::Sent && ending == TextEnding::Whole) {
      ProgressFinish(ctx);
    }
    if (end != PageEnd::FromSheet) {
      // A capture file's last block goes first, so that a failed write shows
      // as a printer that is off-line.
      (void)PrinterHandOn(p);
      LostJob lost;
      if (PrinterState(p) == PrinterStates::Off || (sheets.Active() && PrinterJobLost(p, lost))) {
        const Resume resume = AwaitPrinterBack(ctx, sheets, from);
        if (resume == Resume::None) PrinterOffExit(ctx, PrintKind::Mashed);
        if (resume == Resume::FromSheet) end = PageEnd::FromSheet;
      }
    }
    if (end == PageEnd::Sent) {
      // The run's last file closes the job while a loss can still be taken
      // up: the reset goes first.
      SendSequence(ctx, FamilyReset(ctx));
      resetSent = true;
      if (EndRunHere(ctx, sheets, from) == Resume::FromSheet) {
        end = PageEnd::FromSheet;
        resetSent = false;
      }
    }
    if (end != PageEnd::FromSheet) break;
    // The file again from its start, sent from the sheet on.
    keptSheets = from.number - 1;
    (void)job.CurrentText.Reset(p);
  }
  if (!resetSent) SendSequence(ctx, FamilyReset(ctx));
  job.CurrentText.Close();
  EraseWorkFile(ctx);
  (void)FileEndedShort(ctx, ending);
}

}  // namespace quillet
