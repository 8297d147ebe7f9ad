// The three single-column print paths: numbered pages of 61 text lines and
// a footer, plain pages of 62 lines, and the file as it is with its own form
// feeds. They share one per-line loop over the lines as the file's blocks
// give them: ask the printer's state, look for Esc, obey a quit, count the
// line, and send it with its pad and tabs. Each line goes to the printer
// channel as one write.
#include "printing/single_column.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/context.h"
#include "platform/byte_buffer.h"
#include "platform/line_scan.h"
#include "printing/file_failures.h"
#include "printing/printer_prompts.h"
#include "printing/progress.h"
#include "printing/resume.h"
#include "printing/styles.h"

namespace quillet {

namespace {

enum class Path { PagedNumbered, Paged, AsIs };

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
void AppendLineText(Context& ctx, Path path, std::string_view line, ByteBuffer& out) {
  auto& job = ctx.CurrentJob;
  const size_t n = line.size();
  // Tabs left to the printer's stops and form feeds kept as they are: the
  // line goes as it is.
  const bool verbatim =
      job.TabSize == kPrinterTabStop && path != Path::AsIs && !ctx.TrailingFormFeed;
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
    } else if (path == Path::AsIs) {
      out += kFormFeed;
      if (j + 1 < n) out.Spaces(job.PadSize);
    } else if (!ctx.TrailingFormFeed) {
      out += kFormFeed;
    }
    i = j + 1;
  }
  // Every character handled becomes LastChar in turn, so the line's last
  // one is what remains.
  if (n > 0) job.LastChar = static_cast<uint8_t>(line[n - 1]);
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

enum class LineGo {
  Print,     // the printer is ready, or the operator quit the file
  Again,     // ask again
  FromSheet  // the printer's job was lost: the file goes on from a sheet
};

// Before each line: the printer's state and the operator's keys. Again
// while the printer is out of paper, busy or failing (after a pause, in
// which only Esc acts); an off printer ends the program, unless it is one
// whose job the print takes up again once it is back.
LineGo ReadyForLine(Context& ctx, PrinterWait& wait, const SheetLog& sheets, SheetStart& from) {
  Platform& p = ctx.dos;
  auto& job = ctx.CurrentJob;
  LostJob lost;
  const PrinterStates state = PrinterState(p);
  if (state == PrinterStates::Off || (sheets.Active() && PrinterJobLost(p, lost))) {
    wait.End(ctx);
    const Resume resume = AwaitPrinterBack(ctx, sheets, from);
    if (resume == Resume::None) PrinterOffExit(ctx, PrintKind::SingleColumn);
    return resume == Resume::FromSheet ? LineGo::FromSheet : LineGo::Again;
  }
  if (state != PrinterStates::Ready) {
    if (!wait.Pause(ctx, state)) return LineGo::Again;
    job.PrintKey = kKeyEsc;
  } else {
    wait.End(ctx);
    if (KeyWaiting(p)) job.PrintKey = ReadKeyChar(p);
  }
  if (job.PrintKey == kKeyEsc) QuitOrExitPrompt(ctx);
  if (job.QuitFile) wait.End(ctx);
  return state == PrinterStates::Ready || job.QuitFile ? LineGo::Print : LineGo::Again;
}

// The line just read, with its pad and its line end, into out; on a paged
// path it is counted on the page, and a full page is closed.
void AppendLine(Context& ctx, Path path, PageState& page, std::string_view line, ByteBuffer& out) {
  auto& job = ctx.CurrentJob;
  out.Spaces(job.PadSize);
  AppendLineText(ctx, path, line, out);
  if (path == Path::AsIs) {
    page.lastLineEndsWithFormFeed = !line.empty() && line.back() == kFormFeed;
    if (!page.lastLineEndsWithFormFeed) out += kLineEnd;
    return;
  }
  // An empty line leaves LastChar as the line before (or the file before)
  // left it.
  if (job.LastChar != static_cast<uint8_t>(kFormFeed)) out += kLineEnd;
  ++page.line;
  page.closed = false;
  if (path == Path::PagedNumbered && page.line >= kNumberedPageEnd) {
    out += kLineEnd;
    AppendFooter(out, job.Style, page.number);
    ++page.number;
    page.line = 1;
    out += kFormFeed;
    page.closed = true;
  } else if (path == Path::Paged && page.line >= kPagedPageEnd) {
    page.line = 1;
    out += kFormFeed;
    page.closed = true;
  }
}

// After the last line: the numbered page's footer in its usual place, and
// the form feed that ejects the last page unless it is out already.
void ClosePage(Context& ctx, Path path, const PageState& page, ByteBuffer& out) {
  if (path == Path::PagedNumbered && !page.closed) {
    for (int64_t i = page.line; i < kNumberedPageEnd + 1; ++i) out += kLineEnd;
    AppendFooter(out, ctx.CurrentJob.Style, page.number);
  }
  if (path == Path::AsIs ? !page.lastLineEndsWithFormFeed : !page.closed) out += kFormFeed;
}

// One pass over the file; a pass after a lost job makes the file's bytes
// again from its start and sends those from the sheet it goes on from.
enum class Pass { Done, Quit, FromSheet };

void PrintFile(Context& ctx, Path path) {
  Platform& p = ctx.dos;
  auto& job = ctx.CurrentJob;
  TextInput& text = job.CurrentText;
  const bool paged = path != Path::AsIs;
  const int64_t tooWideLimit = path == Path::PagedNumbered ? 60 : 61;

  NamePrintJob(ctx);
  // A file gone since it was chosen is not printed: empty pages would pass
  // for it.
  if (text.Reset(p) != IoCodes::Ok) {
    text.Close();
    FileNotOpened(ctx);
    return;
  }
  StartProgress(ctx);
  SheetLog sheets(ctx);
  const uint64_t fileStart = PrinterStreamed(p);
  const uint8_t lastCharBefore = job.LastChar;
  PageState page;
  PrinterWait wait;
  ByteBuffer out;  // one printed line at a time
  out.reserve(4096);
  SheetStart from;    // where a lost job's print goes on
  uint64_t skip = 0;  // bytes of this file the printer kept: made again, not sent
  uint64_t made = 0;  // bytes of this file made in this pass
  Pass pass = Pass::Done;

  // What the pass made: the part from skip on goes to the printer.
  auto send = [&]() {
    std::string_view bytes = out;
    const uint64_t at = made;
    made += bytes.size();
    if (made <= skip) return IoCodes::Ok;
    if (at < skip) bytes.remove_prefix(skip - at);
    sheets.Note(ctx, bytes);
    return PrinterWrite(p, bytes);
  };

  // Each line as the scan finds it (its text valid during the call): the
  // printer and the keys first, then the line is sent; false stops the
  // scan when the operator quits the file or the file goes on from a sheet.
  auto printLine = [&](const ScannedLine& line) {
    // The lines before the sheet a pass goes on from were printed: only the
    // page is counted again.
    const bool again = made < skip;
    if (!again) {
      LineGo go;
      while ((go = ReadyForLine(ctx, wait, sheets, from)) == LineGo::Again) {
      }
      if (go == LineGo::FromSheet) {
        pass = Pass::FromSheet;
        return false;
      }
      if (job.QuitFile) {
        pass = Pass::Quit;
        return false;
      }
    }
    if (paged) {
      // The printer wraps a too-wide line onto a second printed line.
      CheckLineWidth(ctx, line.text, line.tabs);
      if (job.LineTooWide && page.line <= tooWideLimit) ++page.line;
    }
    if (!again) ProgressTick(ctx);
    out.clear();
    AppendLine(ctx, path, page, line.text, out);
    (void)send();
    return true;
  };

  TextEnding ending = TextEnding::Whole;
  for (;;) {
    pass = Pass::Done;
    LineScanner scanner(kMaxLineLength);
    for (;;) {
      const std::string_view piece = text.ReadPiece();
      if (piece.empty()) {
        scanner.Finish(printLine);
        break;
      }
      if (!scanner.Feed(piece, printLine)) break;
    }
    // A read that failed, or a file that shrank, ends the print of it there,
    // as a quit does: the page is ejected, and no footer or full bar makes it
    // look whole.
    if (pass == Pass::Done) {
      ending = text.Ending();
      if (ending != TextEnding::Whole) pass = Pass::Quit;
    }
    if (pass == Pass::Done) {
      out.clear();
      ClosePage(ctx, path, page, out);
      const IoCodes written = send();
      // A capture file's last block goes now: a write that failed (a full
      // disk, the file removed) leaves the printer off-line, and the file
      // does not count as sent. A network printer whose job was lost takes
      // the file up again from a sheet it kept.
      const bool failed = written != IoCodes::Ok || PrinterHandOn(p) != IoCodes::Ok;
      LostJob lost;
      if ((failed && PrinterState(p) == PrinterStates::Off) ||
          (sheets.Active() && PrinterJobLost(p, lost))) {
        const Resume resume = AwaitPrinterBack(ctx, sheets, from);
        if (resume == Resume::None) PrinterOffExit(ctx, PrintKind::SingleColumn);
        if (resume == Resume::FromSheet) pass = Pass::FromSheet;
      }
      // The run's last file closes the job while a loss can still be taken up.
      if (pass == Pass::Done && EndRunHere(ctx, sheets, from) == Resume::FromSheet)
        pass = Pass::FromSheet;
    }
    if (pass != Pass::FromSheet) break;
    // The file again from its start, sent from the sheet on.
    skip = from.offset - fileStart;
    made = 0;
    page = PageState{};
    job.LastChar = lastCharBefore;
    if (text.Reset(p) != IoCodes::Ok) {
      text.Close();
      FileNotOpened(ctx);
      return;
    }
  }

  if (pass == Pass::Quit) {
    job.QuitFile = false;
    if (job.LastChar != static_cast<uint8_t>(kFormFeed))
      (void)PrinterWriteByte(p, static_cast<uint8_t>(kFormFeed));
    text.Close();
    (void)FileEndedShort(ctx, ending);
    return;
  }
  text.Close();
  ProgressFinish(ctx);
}

}  // namespace

void PrintPagedNumbered(Context& ctx) {
  PrintFile(ctx, Path::PagedNumbered);
}

void PrintPaged(Context& ctx) {
  PrintFile(ctx, Path::Paged);
}

void PrintAsIs(Context& ctx) {
  PrintFile(ctx, Path::AsIs);
}

}  // namespace quillet
