// The three single-column print paths: numbered pages of 61 text rows and
// a footer, plain pages of 62 rows (on a sheet of 66 lines; a continuous
// form of another length holds 5 or 4 lines fewer than it has), and the
// file as it is with its own form feeds. They share one per-line loop over
// the lines as the file's blocks give them: ask the printer's state, ask
// the operator, obey a quit, send the line with its pad and tabs, and count
// the rows it takes on paper. A line that needs more rows than its page has
// left is cut there, and its rest goes on on the next page. A line goes to
// the printer channel as one write, or one a part where it runs past a
// block of the file, so that a line of any length streams.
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

// The lines of a form a page does not hold text on: a numbered page's empty
// line, footer and 3 lines over the perforation (61 text rows of 66); a
// plain page's 4 lines over the perforation (62 of 66).
constexpr int64_t kNumberedPageMargin = 5;
constexpr int64_t kPagedPageMargin = 4;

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

// The characters of (a part of) a line with the tab and form-feed rules of
// the path. Runs of ordinary characters are copied whole. padDue: as-is, a
// form feed that is not the line's last character is followed by the pad,
// which is sent once a character follows it.
void AppendLineText(PrintRun& run, PrintPath path, std::string_view line, ByteBuffer& out,
                    bool& padDue) {
  const PrintSettings& job = run.job.settings;
  const size_t n = line.size();
  if (n == 0) return;
  if (padDue) {
    out.Spaces(job.PadSize);
    padDue = false;
  }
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
      if (j + 1 < n)
        out.Spaces(job.PadSize);
      else
        padDue = true;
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
  int64_t line = 1;  // PageLine: the printed row the next line takes
  int64_t number = 1;
  bool lastLineEndsWithFormFeed = false;
  // The last line read closed its page (footer and form feed sent): the end
  // of the file then has nothing left to close.
  bool closed = false;
};

// The page's make-up on the form: PageLine reaching end closes the page
// (62 numbered, 63 plain, on a sheet of 66 lines); a paged path with
// printer modes on counts the rows a line takes in columns of width.
struct PageMakeUp {
  int64_t end = 0;
  int64_t width = 0;  // 0: every line is one row, none is cut
};

// The line being sent, which may come in parts.
struct LineState {
  bool open = false;
  bool again = false;   // only counted: the printer kept it
  int64_t column = 0;   // where the printed line stands, its pad included
  bool padDue = false;  // as-is: the pad after a form feed waits for a character
  bool onPage = false;  // some of the line stands on this page
  uint8_t last = 0;     // its last character so far (0: none)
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

// Between the parts of a long line: a printer that has fallen more than a
// block behind is waited for, with a stop at hand, so that no line piles up
// in front of it however long it is. A printer that goes off meanwhile is
// met before the next line.
LineGo AwaitBacklog(PrintRun& run) {
  Operator& op = run.op;
  if (!run.printer.Backlogged()) return LineGo::Print;
  bool stop = false;
  while (!stop && run.printer.Backlogged() && run.printer.State() != PrinterStates::Off)
    stop = op.PrinterPause(PrinterStates::Busy);
  op.PrinterGoesOn();
  if (!stop) return LineGo::Print;
  switch (op.AskStop()) {
    case StopAnswer::GoOn:
      return LineGo::Print;
    case StopAnswer::QuitFile:
      op.PrinterGoesOn();
      return LineGo::Quit;
    case StopAnswer::Leave:
      break;
  }
  return LineGo::Leave;
}

// The page is full: a numbered page gets an empty line and its footer,
// every page the form feed that ejects it.
void CloseFullPage(const PrintRun& run, PrintPath path, PageState& page, ByteBuffer& out) {
  if (path == PrintPath::PagedNumbered) {
    out += kLineEnd;
    AppendFooter(out, run.job.settings.Style, page.number);
    ++page.number;
  }
  page.line = 1;
  out += kFormFeed;
  page.closed = true;
}

// The line end of a paged path: none after a form feed. An empty line
// leaves LastChar as the line before (or the file before) left it.
void AppendPagedLineEnd(const PrintRun& run, ByteBuffer& out) {
  if (run.carry.LastChar != static_cast<uint8_t>(kFormFeed)) out += kLineEnd;
}

// A part of the line just read, into out; the line's pad goes first. Where
// the rows left on the page cannot hold the line, the longest start of it
// that fits is sent as a line, the page closed, and the rest goes on with
// the pad on the next page, its tabs measured from there.
void AppendLinePart(PrintRun& run, PrintPath path, const PageMakeUp& makeUp, PageState& page,
                    LineState& line, const ScannedLine& part, ByteBuffer& out) {
  std::string_view text = part.text;
  const PrintSettings& job = run.job.settings;
  if (!text.empty()) line.last = static_cast<uint8_t>(text.back());
  if (makeUp.width == 0) {
    AppendLineText(run, path, text, out, line.padDue);
    return;
  }
  for (bool whole = true; !text.empty(); whole = false) {
    const int64_t limit = (makeUp.end - page.line) * makeUp.width;
    // Most lines fit: measured by their tabs alone (their count is known,
    // and only a tab at 8 needs its place), they go whole.
    const int64_t end =
        whole && (part.tabs == 0 || job.TabSize != kPrinterTabStop)
            ? line.column + static_cast<int64_t>(text.size()) + part.tabs * (job.TabSize - 1)
            : ColumnAfter(text, job.TabSize, line.column);
    if (end <= limit) {
      line.column = end;
      line.onPage = true;
      AppendLineText(run, path, text, out, line.padDue);
      return;
    }
    int64_t column = line.column;
    size_t fit = FittingStart(text, job.TabSize, limit, column);
    // A fresh page takes at least a character, so that the line goes on.
    if (fit == 0 && !line.onPage && page.line == 1)
      fit = FittingStart(text.substr(0, 1), job.TabSize, INT64_MAX, column);
    line.column = column;
    if (fit > 0) line.onPage = true;
    AppendLineText(run, path, text.substr(0, fit), out, line.padDue);
    if (fit == text.size()) return;
    text.remove_prefix(fit);
    AppendPagedLineEnd(run, out);
    CloseFullPage(run, path, page, out);
    out.Spaces(job.PadSize);
    line.column = job.PadSize;
    line.onPage = false;
  }
}

// The line's end: its line end, and on a paged path the rows it took
// counted on the page, a full page closed.
void EndLine(PrintRun& run, PrintPath path, const PageMakeUp& makeUp, PageState& page,
             LineState& line, ByteBuffer& out) {
  line.open = false;
  line.padDue = false;
  if (path == PrintPath::AsIs) {
    page.lastLineEndsWithFormFeed = line.last == static_cast<uint8_t>(kFormFeed);
    if (!page.lastLineEndsWithFormFeed) out += kLineEnd;
    return;
  }
  AppendPagedLineEnd(run, out);
  page.line += makeUp.width == 0 ? 1 : RowsOnPaper(line.column, run.job.settings.Style);
  page.closed = false;
  if (page.line >= makeUp.end) CloseFullPage(run, path, page, out);
}

// After the last line: the numbered page's footer in its usual place, and
// the form feed that ejects the last page unless it is out already.
void ClosePage(const PrintRun& run, PrintPath path, const PageMakeUp& makeUp, const PageState& page,
               ByteBuffer& out) {
  if (path == PrintPath::PagedNumbered && !page.closed) {
    for (int64_t i = page.line; i < makeUp.end + 1; ++i) out += kLineEnd;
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
  const PrintSettings& job = run.job.settings;
  // The page's text rows are the form's lines less the footer's and the
  // perforation's; with printer modes on a line counts the rows it takes
  // in the style's width.
  PageMakeUp makeUp;
  makeUp.end = run.job.setUp.form.Lines() -
               (path == PrintPath::PagedNumbered ? kNumberedPageMargin : kPagedPageMargin) + 1;
  const StyleInfo* style = FindStyle(job.Style);
  if (path != PrintPath::AsIs && run.job.printerModes && style != nullptr)
    makeUp.width = style->maxWidth;

  run.printer.NameJob(run.job.jobName);
  // A file gone since it was chosen is not printed: empty pages would pass
  // for it.
  if (run.printer.Reopen(text) != IoCodes::Ok) {
    text.Close();
    return {PrintOutcome::NotOpened};
  }
  if (run.job.firstOfRun) SendRunSetUp(run.printer, run.job.setUp);
  run.op.PrintStarts(job.ProgressStep);
  SheetLog sheets(run.printer, run.op);
  const uint64_t fileStart = run.printer.Streamed();
  const uint8_t lastCharBefore = run.carry.LastChar;
  PageState page;
  LineState line;
  ByteBuffer out;  // one printed line (or part of one) at a time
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

  // Each line as the scan finds it (its text valid during the call, a long
  // one in parts): the printer and the operator first, then the line is
  // sent; false stops the scan when the print of the file ends there or
  // goes on from a sheet.
  auto printLine = [&](const ScannedLine& part) {
    out.clear();
    if (!line.open) {
      // The lines before the sheet a pass goes on from were printed: only
      // the page is counted again.
      line.again = made < skip;
      if (!line.again) {
        LineGo go;
        while ((go = ReadyForLine(run, sheets, from)) == LineGo::Again) {
        }
        if (go != LineGo::Print) {
          ended = go;
          return false;
        }
        run.op.LinePrinted();
      }
      line.open = true;
      line.column = job.PadSize;
      line.onPage = false;
      line.last = 0;
      out.Spaces(job.PadSize);
    } else if (!line.again) {
      // A long line's parts wait for a printer that has fallen behind.
      const LineGo go = AwaitBacklog(run);
      if (go != LineGo::Print) {
        ended = go;
        return false;
      }
    }
    AppendLinePart(run, path, makeUp, page, line, part, out);
    if (!part.more) EndLine(run, path, makeUp, page, line, out);
    (void)send();
    return true;
  };

  TextEnding ending = TextEnding::Whole;
  for (;;) {
    ended = LineGo::Print;
    LineScanner scanner(kWholeLines);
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
      SendLeavingBytes(run.printer, run.job.family, run.job.setUp, false, run.carry.LastChar);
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
      ClosePage(run, path, makeUp, page, out);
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
    line = LineState{};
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
