// The three single-column print paths: numbered pages of 61 text lines and
// a footer, plain pages of 62 lines, and the file as it is with its own form
// feeds. They share one per-line loop over the lines as the file's blocks
// give them: ask the printer's state, ask the operator, obey a quit, count
// the line, and send it with its pad and tabs. Each line goes to the printer
// channel as one write.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/print_job.h"
#include "engine/printer_codes.h"
#include "engine/resume.h"
#include "platform/os/io_code.h"
#include "platform/printers/byte_buffer.h"
#include "platform/printers/printer_port.h"
#include "platform/text/line_scan.h"
#include "platform/text/text_file.h"

namespace quillet {

namespace {

constexpr char kFormFeed = '\x0C';
constexpr char kTab = '\t';
constexpr char kLineEnd[] = "\r\n";

// Numbered pages: 61 text lines, an empty line and the footer (63 printed
// lines); PageLine reaching 62 closes the page.
constexpr int64_t kNumberedPageEnd = 62;
// Plain pages: 62 lines; PageLine reaching 63 closes the page.
constexpr int64_t kPagedPageEnd = 63;

// "Page " right-aligned at the style's footer column, then the number. A
// style without a row gets no footer line.
void AppendFooter(ByteBuffer& out, char style, int64_t pageNumber) {
  const StyleInfo* info = FindStyle(style);
  if (info == nullptr) return;
  out.Spaces(info->footerColumn - 5);
  out += "Page ";
  out += std::to_string(pageNumber);
  out += kLineEnd;
}

// The next tab or form feed from position i, or n.
size_t NextSpecial(std::string_view line, size_t i) {
  const size_t n = line.size();
  const char* base = line.data();
  const void* tab = std::memchr(base + i, kTab, n - i);
  const size_t end = tab ? static_cast<size_t>(static_cast<const char*>(tab) - base) : n;
  const void* ff = std::memchr(base + i, kFormFeed, end - i);
  return ff ? static_cast<size_t>(static_cast<const char*>(ff) - base) : end;
}

// The characters of the line with the tab and form-feed rules of the path.
// Runs of ordinary characters are copied whole.
void AppendLineText(PrintRun& run, PrintPath path, std::string_view line, ByteBuffer& out) {
  const PrintSettings& job = run.job.settings;
  const size_t n = line.size();
  // Tabs left to the printer's stops and form feeds kept as they are: the
  // line goes as it is.
  const bool verbatim =
      job.TabSize == kPrinterTabStop && path != PrintPath::AsIs && !run.carry.TrailingFormFeed;
  size_t i = verbatim ? n : 0;
  if (verbatim) out += line;
  while (i < n) {
    const size_t j = NextSpecial(line, i);
    out += line.substr(i, j - i);
    if (j == n) break;
    if (line[j] == kTab) {
      // Tab size 8 leaves the stops to the printer; any other size is that
      // many spaces wherever the tab stands.
      if (job.TabSize == kPrinterTabStop)
        out += kTab;
      else
        out.Spaces(job.TabSize);
    } else if (path == PrintPath::AsIs) {
      out += kFormFeed;
      if (j + 1 < n) out.Spaces(job.PadSize);
    } else if (!run.carry.TrailingFormFeed) {
      out += kFormFeed;
    }
    i = j + 1;
  }
  // Every character handled becomes LastChar in turn, so the line's last
  // one is what remains.
  if (n > 0) run.carry.LastChar = static_cast<uint8_t>(line[n - 1]);
}

// Where the page stands while a file prints.
struct PageState {
  int64_t line = 1;  // PageLine: the printed line the next line takes
  int64_t number = 1;
  bool lastLineEndsWithFormFeed = false;
  // The last line read closed its page (footer and form feed sent): the end
  // of the file then has nothing left to close.
  bool closed = false;
};

// What the printer and the operator say before a line.
enum class LineGo {
  Print,      // the printer is ready
  Again,      // ask again
  Quit,       // the operator gave the file up
  Leave,      // the operator leaves the program
  Off,        // the printer was turned off
  FromSheet,  // the printer's job was lost: the file goes on from a sheet
};

// Before each line: the printer's state and the operator's word. Again
// while the printer is out of paper, busy or failing (after a pause, in
// which only a stop acts), and after a printer whose job the print takes
// up again came back.
LineGo ReadyForLine(PrintRun& run, const SheetLog& sheets, SheetStart& from) {
  Operator& op = run.op;
  LostJob lost;
  const PrinterStates state = run.printer.State();
  if (state == PrinterStates::Off || (sheets.Logging() && run.printer.JobLost(lost))) {
    op.PrinterGoesOn();
    switch (AwaitPrinterBack(run, sheets, from)) {
      case Resume::None:
        return LineGo::Off;
      case Resume::Left:
        return LineGo::Leave;
      case Resume::FromSheet:
        return LineGo::FromSheet;
      case Resume::SameJob:
        return LineGo::Again;
    }
  }
  bool stop;
  if (state != PrinterStates::Ready) {
    if (!op.PrinterPause(state)) return LineGo::Again;
    stop = true;
  } else {
    op.PrinterGoesOn();
    stop = op.StopAsked();
  }
  if (stop) {
    switch (op.AskStop()) {
      case StopAnswer::GoOn:
        break;
      case StopAnswer::QuitFile:
        op.PrinterGoesOn();
        return LineGo::Quit;
      case StopAnswer::Leave:
        return LineGo::Leave;
    }
  }
  return state == PrinterStates::Ready ? LineGo::Print : LineGo::Again;
}

// The line just read, with its pad and its line end, into out; on a paged
// path it is counted on the page, and a full page is closed.
void AppendLine(PrintRun& run, PrintPath path, PageState& page, std::string_view line,
                ByteBuffer& out) {
  const PrintSettings& job = run.job.settings;
  out.Spaces(job.PadSize);
  AppendLineText(run, path, line, out);
  if (path == PrintPath::AsIs) {
    page.lastLineEndsWithFormFeed = !line.empty() && line.back() == kFormFeed;
    if (!page.lastLineEndsWithFormFeed) out += kLineEnd;
    return;
  }
  // An empty line leaves LastChar as the line before (or the file before)
  // left it.
  if (run.carry.LastChar != static_cast<uint8_t>(kFormFeed)) out += kLineEnd;
  ++page.line;
  page.closed = false;
  if (path == PrintPath::PagedNumbered && page.line >= kNumberedPageEnd) {
    out += kLineEnd;
    AppendFooter(out, job.Style, page.number);
    ++page.number;
    page.line = 1;
    out += kFormFeed;
    page.closed = true;
  } else if (path == PrintPath::Paged && page.line >= kPagedPageEnd) {
    page.line = 1;
    out += kFormFeed;
    page.closed = true;
  }
}

// After the last line: the numbered page's footer in its usual place, and
// the form feed that ejects the last page unless it is out already.
void ClosePage(const PrintRun& run, PrintPath path, const PageState& page, ByteBuffer& out) {
  if (path == PrintPath::PagedNumbered && !page.closed) {
    for (int64_t i = page.line; i < kNumberedPageEnd + 1; ++i) out += kLineEnd;
    AppendFooter(out, run.job.settings.Style, page.number);
  }
  if (path == PrintPath::AsIs ? !page.lastLineEndsWithFormFeed : !page.closed) out += kFormFeed;
}

// The page ejected unless the last character ejected it.
void FormFeedUnlessLast(PrintRun& run) {
  if (run.carry.LastChar != static_cast<uint8_t>(kFormFeed))
    (void)run.printer.Write(std::string_view(&kFormFeed, 1));
}

// The printer was turned off: the operator is told, the page ejected.
PrintResult TurnedOff(PrintRun& run) {
  run.op.PrinterTurnedOff();
  run.text.Close();
  FormFeedUnlessLast(run);
  return {PrintOutcome::PrinterOff};
}

}  // namespace

PrintResult PrintSingleColumn(PrintRun& run, PrintPath path) {
  TextInput& text = run.text;
  const bool paged = path != PrintPath::AsIs;
  const int64_t tooWideLimit = path == PrintPath::PagedNumbered ? 60 : 61;
  const PrintSettings& job = run.job.settings;

  run.printer.NameJob(run.job.jobName);
  // A file gone since it was chosen is not printed: empty pages would pass
  // for it.
  if (run.printer.Reopen(text) != IoCodes::Ok) {
    text.Close();
    return {PrintOutcome::NotOpened};
  }
  run.op.PrintStarts(job.ProgressStep);
  SheetLog sheets(run.printer, run.op);
  const uint64_t fileStart = run.printer.Streamed();
  const uint8_t lastCharBefore = run.carry.LastChar;
  PageState page;
  ByteBuffer out;  // one printed line at a time
  out.reserve(4096);
  SheetStart from;    // where a lost job's print goes on
  uint64_t skip = 0;  // bytes of this file the printer kept: made again, not sent
  uint64_t made = 0;  // bytes of this file made in this pass
  // How the pass ended: Print when the text ended.
  LineGo ended = LineGo::Print;

  // What the pass made: the part from skip on goes to the printer.
  auto send = [&]() {
    std::string_view bytes = out;
    const uint64_t at = made;
    made += bytes.size();
    if (made <= skip) return IoCodes::Ok;
    if (at < skip) bytes.remove_prefix(skip - at);
    sheets.Note(bytes);
    return run.printer.Write(bytes);
  };

  // Each line as the scan finds it (its text valid during the call): the
  // printer and the operator first, then the line is sent; false stops the
  // scan when the print of the file ends there or goes on from a sheet.
  auto printLine = [&](const ScannedLine& line) {
    // The lines before the sheet a pass goes on from were printed: only the
    // page is counted again.
    const bool again = made < skip;
    if (!again) {
      LineGo go;
      while ((go = ReadyForLine(run, sheets, from)) == LineGo::Again) {
      }
      if (go != LineGo::Print) {
        ended = go;
        return false;
      }
    }
    // The printer wraps a too-wide line onto a second printed line.
    if (paged && run.job.printerModes &&
        WrapsOnPaper(line.text, line.tabs, job.PadSize, job.TabSize, job.Style) &&
        page.line <= tooWideLimit)
      ++page.line;
    if (!again) run.op.LinePrinted();
    out.clear();
    AppendLine(run, path, page, line.text, out);
    (void)send();
    return true;
  };

  TextEnding ending = TextEnding::Whole;
  for (;;) {
    ended = LineGo::Print;
    LineScanner scanner(kMaxLineLength);
    for (;;) {
      const std::string_view piece = text.ReadPiece();
      if (piece.empty()) {
        scanner.Finish(printLine);
        break;
      }
      if (!scanner.Feed(piece, printLine)) break;
    }
    if (ended == LineGo::Off) return TurnedOff(run);
    if (ended == LineGo::Leave) {
      text.Close();
      SendLeavingBytes(run.printer, run.job.family, false, run.carry.LastChar);
      return {PrintOutcome::Leave};
    }
    // A read that failed, or a file that shrank, ends the print of it there,
    // as a quit does: the page is ejected, and no footer or full bar makes it
    // look whole.
    bool shortEnd = false;
    if (ended == LineGo::Print) {
      ending = text.Ending();
      shortEnd = ending != TextEnding::Whole;
    }
    if (ended == LineGo::Print && !shortEnd) {
      out.clear();
      ClosePage(run, path, page, out);
      const IoCodes written = send();
      // A capture file's last block goes now: a write that failed (a full
      // disk, the file removed) leaves the printer off-line, and the file
      // does not count as sent. A network printer whose job was lost takes
      // the file up again from a sheet it kept.
      const bool failed = written != IoCodes::Ok || run.printer.HandOn() != IoCodes::Ok;
      LostJob lost;
      if ((failed && run.printer.State() == PrinterStates::Off) ||
          (sheets.Logging() && run.printer.JobLost(lost))) {
        switch (AwaitPrinterBack(run, sheets, from)) {
          case Resume::None:
            return TurnedOff(run);
          case Resume::Left:
            return {PrintOutcome::Leave};
          case Resume::FromSheet:
            ended = LineGo::FromSheet;
            break;
          case Resume::SameJob:
            break;
        }
      }
      // The run's last file closes the job while a loss can still be taken up.
      if (ended == LineGo::Print) {
        switch (EndRunHere(run, sheets, from)) {
          case Resume::Left:
            return {PrintOutcome::Leave};
          case Resume::FromSheet:
            ended = LineGo::FromSheet;
            break;
          default:
            break;
        }
      }
    }
    if (ended != LineGo::FromSheet) break;
    // The file again from its start, sent from the sheet on.
    skip = from.offset - fileStart;
    made = 0;
    page = PageState{};
    run.carry.LastChar = lastCharBefore;
    if (run.printer.Reopen(text) != IoCodes::Ok) {
      text.Close();
      return {PrintOutcome::NotOpened};
    }
  }

  if (ended == LineGo::Quit || ending != TextEnding::Whole) {
    FormFeedUnlessLast(run);
    text.Close();
    return {ended == LineGo::Quit ? PrintOutcome::Quit : PrintOutcome::Printed, ending};
  }
  text.Close();
  run.op.PrintEnds();
  return {};
}

}  // namespace quillet
