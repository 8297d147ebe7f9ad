// The single-column print paths: whole printer byte streams for a table of
// files and settings, then the printer's states, Esc between lines, and a
// channel whose writes fail.
#include "printing/single_column.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/platform.h"
#include "support/case_name.h"
#include "support/rig.h"

namespace quillet {
namespace {

using test::PrintTo;

using test::Rig;

const std::string FF = "\x0C";

std::string LineEnds(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += "\r\n";
  return out;
}

// "L1" .. "Ln", each with its line end, as the file holds them and as the
// printer gets them with no pad.
std::string Lines(int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) out += "L" + std::to_string(i) + "\r\n";
  return out;
}

// The same lines as the printer gets them with a pad of 2.
std::string PaddedLines(int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) out += "  L" + std::to_string(i) + "\r\n";
  return out;
}

std::string Footer(int column, int page) {
  return std::string(static_cast<size_t>(column - 5), ' ') + "Page " + std::to_string(page) +
         "\r\n";
}

enum class Path { Numbered, Paged, AsIs };

void Print(Rig& rig, Path path) {
  switch (path) {
    case Path::Numbered:
      PrintPagedNumbered(*rig.ctx);
      break;
    case Path::Paged:
      PrintPaged(*rig.ctx);
      break;
    case Path::AsIs:
      PrintAsIs(*rig.ctx);
      break;
  }
}

struct StreamCase {
  const char* name;
  Path path;
  std::string file;
  std::string printed;
  int tab = 8;
  int pad = 0;
  char style = '0';
  bool trailingFormFeed = false;
  uint8_t lastChar = 'z';  // left by what was handled before this file
  FormLength form{};       // unset: sheets of 66 lines
};

class PrintStreamTest : public testing::TestWithParam<StreamCase> {};

TEST_P(PrintStreamTest, WholeByteStream) {
  const StreamCase& c = GetParam();
  Rig rig;
  rig.c.Write("A.TXT", c.file);
  auto& job = rig.ctx->CurrentJob;
  job.CurrentText.Assign("A.TXT");
  job.TabSize = c.tab;
  job.PadSize = c.pad;
  job.Style = c.style;
  rig.ctx->Carry.LastChar = c.lastChar;
  job.ProgressStep = 1;
  rig.ctx->Carry.TrailingFormFeed = c.trailingFormFeed;
  rig.ctx->SetUp.form = c.form;
  Print(rig, c.path);
  EXPECT_EQ(rig.Printed(), c.printed);
  EXPECT_FALSE(job.CurrentText.IsOpen());
  EXPECT_EQ(job.ProgressCells, 20);
}

// 60 short lines and then one that the printer wraps (81 columns in style 0).
const std::string kWide(81, 'w');
const std::string kTwelveInches(
    "\x1B"
    "C\0\x0C",
    4);

INSTANTIATE_TEST_SUITE_P(
    Table, PrintStreamTest,
    testing::Values(
        StreamCase{"EmptyNumbered", Path::Numbered, "", LineEnds(62) + Footer(39, 1) + FF},
        StreamCase{"EmptyPaged", Path::Paged, "", FF}, StreamCase{"EmptyAsIs", Path::AsIs, "", FF},
        // 61 lines fill page 1 and close it; the end of the file adds no
        // page that holds only a footer.
        StreamCase{"ExactlyOnePageNumbered", Path::Numbered, Lines(1, 61),
                   Lines(1, 61) + "\r\n" + Footer(39, 1) + FF},
        StreamCase{"ExactlyTwoPagesNumbered", Path::Numbered, Lines(1, 122),
                   Lines(1, 61) + "\r\n" + Footer(39, 1) + FF + Lines(62, 122) + "\r\n" +
                       Footer(39, 2) + FF},
        // The last page is closed by the end of the file after one more line.
        StreamCase{"OneLineOverAPageNumbered", Path::Numbered, Lines(1, 62),
                   Lines(1, 61) + "\r\n" + Footer(39, 1) + FF + Lines(62, 62) + LineEnds(61) +
                       Footer(39, 2) + FF},
        // A trailing form feed on the page's last line is dropped; the page
        // closes once.
        StreamCase{"TrailingFormFeedClosesAFullPageNumbered", Path::Numbered,
                   Lines(1, 60) + "L61\x0C", Lines(1, 60) + "L61\r\n" + Footer(39, 1) + FF, 8, 0,
                   '0', true},
        StreamCase{"TwoPagesNumbered", Path::Numbered, Lines(1, 63),
                   Lines(1, 61) + "\r\n" + Footer(39, 1) + FF + Lines(62, 63) + LineEnds(60) +
                       Footer(39, 2) + FF},
        // 62 lines fill the sheet and eject it; no second form feed follows.
        StreamCase{"ExactlyOnePagePaged", Path::Paged, Lines(1, 62), Lines(1, 62) + FF},
        StreamCase{"ExactlyTwoPagesPaged", Path::Paged, Lines(1, 124),
                   Lines(1, 62) + FF + Lines(63, 124) + FF},
        StreamCase{"TrailingFormFeedClosesAFullPagePaged", Path::Paged, Lines(1, 61) + "L62\x0C",
                   Lines(1, 61) + "L62" + FF, 8, 0, '0', true},
        // A too-wide line that ends the page counts twice and closes it.
        StreamCase{"TooWideEndsTheFileAndThePagePaged", Path::Paged, Lines(1, 60) + kWide,
                   Lines(1, 60) + kWide + "\r\n" + FF},
        StreamCase{"TwoPagesPaged", Path::Paged, Lines(1, 64),
                   Lines(1, 62) + FF + Lines(63, 64) + FF},
        StreamCase{"AsIsCountsNoPages", Path::AsIs, Lines(1, 70), Lines(1, 70) + FF},
        // The file's only form feed is its last character.
        StreamCase{"TrailingFormFeedPaged", Path::Paged, "a\r\nb\x0C", "a\r\nb" + FF, 8, 0, '0',
                   true},
        StreamCase{"TrailingFormFeedNumbered", Path::Numbered, "a\r\nb\x0C",
                   "a\r\nb" + LineEnds(60) + Footer(39, 1) + FF, 8, 0, '0', true},
        // Without the flag a paged path sends the form feed and no line end.
        StreamCase{"FormFeedInPagedLine", Path::Paged, "a\x0C\x62\r\nc\x0C\r\nd",
                   "a\x0C\x62\r\nc\x0C"
                   "d\r\n" +
                       FF},
        // Pad before every line, empty ones too.
        StreamCase{"PadEmptyLines", Path::Paged, "x\r\n\r\ny", "   x\r\n   \r\n   y\r\n" + FF, 8,
                   3},
        StreamCase{"PadEmptyLinesAsIs", Path::AsIs, "\r\n\r\n", "   \r\n   \r\n" + FF, 8, 3},
        StreamCase{"TabSizeFour", Path::Paged, "a\tb\r\n\t\tc", "a    b\r\n        c\r\n" + FF, 4},
        StreamCase{"TabSizeEight", Path::Paged, "a\tb\r\n", "a\tb\r\n" + FF, 8},
        StreamCase{"TabSizeOneAsIs", Path::AsIs, "a\tb", "a b\r\n" + FF, 1},
        // As-is: the pad follows a form feed inside a line, not one at its end.
        StreamCase{"AsIsPadAfterFormFeed", Path::AsIs, "x\x0Cy", "  x\x0C  y\r\n" + FF, 8, 2},
        StreamCase{"AsIsEndsWithFormFeed", Path::AsIs, "a\r\nb\x0C", "a\r\nb\x0C", 8, 0},
        StreamCase{"AsIsPadFormFeedAtEnd", Path::AsIs, "a\x0C\r\nb", "  a\x0C  b\r\n" + FF, 8, 2},
        // An empty last line does not count as ending with a form feed.
        StreamCase{"AsIsEmptyLineAfterFormFeed", Path::AsIs, "a\x0C\r\n\r\n", "a\x0C\r\n" + FF},
        // An empty line keeps the LastChar of the file printed before.
        StreamCase{"EmptyLineAfterFormFeedOfPreviousFile", Path::Paged, "\r\nb", "b\r\n" + FF, 8, 0,
                   '0', false, 0x0C},
        StreamCase{"EmptyLineAfterFormFeedInAsIs", Path::AsIs, "\r\nb", "\r\nb\r\n" + FF, 8, 0, '0',
                   false, 0x0C},
        // A line takes the rows its width needs (81 columns: 2); where the
        // page has fewer left, its start that fits closes the page and the
        // rest goes on on the next.
        StreamCase{"TooWideAtLine61", Path::Numbered, Lines(1, 60) + kWide + "\r\nnext",
                   Lines(1, 60) + std::string(80, 'w') + "\r\n\r\n" + Footer(39, 1) + FF +
                       "w\r\nnext\r\n" + LineEnds(60) + Footer(39, 2) + FF},
        // At PageLine 60 it takes the page's last two rows.
        StreamCase{"TooWideAtLine60", Path::Numbered, Lines(1, 59) + kWide + "\r\nnext",
                   Lines(1, 59) + kWide + "\r\n\r\n" + Footer(39, 1) + FF + "next\r\n" +
                       LineEnds(61) + Footer(39, 2) + FF},
        StreamCase{"TooWidePagedAtLine61", Path::Paged, Lines(1, 60) + kWide + "\r\nnext",
                   Lines(1, 60) + kWide + "\r\n" + FF + "next\r\n" + FF},
        StreamCase{"TooWidePagedAtLine62", Path::Paged, Lines(1, 61) + kWide + "\r\nnext",
                   Lines(1, 61) + std::string(80, 'w') + "\r\n" + FF + "w\r\nnext\r\n" + FF},
        // 250 characters take 4 rows; 2 are left at PageLine 60, so 160 close
        // page 1 and 90 (2 rows) open page 2, the pad before them again.
        StreamCase{"Line250AtTheBottomNumbered", Path::Numbered,
                   Lines(1, 59) + std::string(250, 'q') + "\r\nnext",
                   PaddedLines(1, 59) + "  " + std::string(158, 'q') + "\r\n\r\n" + Footer(39, 1) +
                       FF + "  " + std::string(92, 'q') + "\r\n  next\r\n" + LineEnds(59) +
                       Footer(39, 2) + FF,
                   8, 2},
        StreamCase{"Line250InTheMiddleTakesFourRows", Path::Numbered,
                   std::string(250, 'q') + "\r\n" + Lines(1, 57) + "next",
                   std::string(250, 'q') + "\r\n" + Lines(1, 57) + "\r\n" + Footer(39, 1) + FF +
                       "next\r\n" + LineEnds(61) + Footer(39, 2) + FF},
        // A line longer than a page is cut again.
        StreamCase{"LineLongerThanAPagePaged", Path::Paged, std::string(80 * 62 * 2 + 5, 'p'),
                   std::string(80 * 62, 'p') + "\r\n" + FF + std::string(80 * 62, 'p') + "\r\n" +
                       FF + "ppppp\r\n" + FF},
        // Ten tabs at tab 8 after a pad of 2 reach the printer's stop at
        // column 80: one row, the page holds 61 lines. At tab 4 they are 40
        // spaces.
        StreamCase{"TenTabsAtEightFitOneRow", Path::Numbered,
                   Lines(1, 59) + std::string(10, '\t') + "\r\nnext",
                   PaddedLines(1, 59) + "  " + std::string(10, '\t') + "\r\n  next\r\n\r\n" +
                       Footer(39, 1) + FF,
                   8, 2},
        StreamCase{"TenTabsAtFour", Path::Paged, std::string(10, '\t') + "x",
                   "  " + std::string(40, ' ') + "x\r\n" + FF, 4, 2},
        // A tab that would pass the rows left goes to the next page.
        StreamCase{
            "TabsCutBeforeTheTabThatPasses", Path::Paged, Lines(1, 61) + std::string(12, '\t'),
            PaddedLines(1, 61) + "  " + std::string(10, '\t') + "\r\n" + FF + "  \t\t\r\n" + FF, 8,
            2},
        // A continuous form of 12 inches: 72 lines, 67 text rows numbered,
        // 68 plain; its length (ESC C 0 12) goes first.
        StreamCase{"TwelveInchFormNumbered", Path::Numbered, Lines(1, 68),
                   kTwelveInches + Lines(1, 67) + "\r\n" + Footer(39, 1) + FF + Lines(68, 68) +
                       LineEnds(67) + Footer(39, 2) + FF,
                   8, 0, '0', false, 'z', FormLength{12, 0}},
        StreamCase{"TwelveInchFormPaged", Path::Paged, Lines(1, 69),
                   kTwelveInches + Lines(1, 68) + FF + Lines(69, 69) + FF, 8, 0, '0', false, 'z',
                   FormLength{12, 0}},
        StreamCase{"FormOf40LinesNumbered", Path::Numbered, "",
                   "\x1B"
                   "C(" +
                       LineEnds(36) + Footer(39, 1) + FF,
                   8, 0, '0', false, 'z', FormLength{0, 40}},
        // Footer columns; no footer line for a style without a row.
        StreamCase{"FooterStyle1", Path::Numbered, "", LineEnds(62) + Footer(46, 1) + FF, 8, 0,
                   '1'},
        StreamCase{"FooterStyle3", Path::Numbered, "", LineEnds(62) + Footer(65, 1) + FF, 8, 0,
                   '3'},
        StreamCase{"FooterUnknownStyle", Path::Numbered, Lines(1, 62),
                   Lines(1, 61) + "\r\n" + FF + Lines(62, 62) + LineEnds(61) + FF, 8, 0, '7'},
        // The footer gets no pad.
        StreamCase{"FooterWithoutPad", Path::Numbered, "x",
                   "  x\r\n" + LineEnds(61) + Footer(39, 1) + FF, 8, 2},
        // A line longer than 250 characters prints whole.
        StreamCase{"LongLinePrintsWhole", Path::AsIs, std::string(300, 'x') + "\r\ny",
                   std::string(300, 'x') + "\r\ny\r\n" + FF},
        StreamCase{"LongLinePrintsWholePaged", Path::Paged, std::string(300, 'x') + "\r\ny",
                   std::string(300, 'x') + "\r\ny\r\n" + FF}),
    test::CaseName());

TEST(PrintStreamTest, LastCharCarriesFromFileToFile) {
  Rig rig;
  auto& job = rig.ctx->CurrentJob;
  rig.c.Write("A.TXT", "a\x0C");
  rig.c.Write("B.TXT", "\r\nb");
  job.ProgressStep = 1;
  job.CurrentText.Assign("A.TXT");
  PrintAsIs(*rig.ctx);
  EXPECT_EQ(rig.ctx->Carry.LastChar, 0x0C);
  job.CurrentText.Assign("B.TXT");
  PrintPaged(*rig.ctx);
  EXPECT_EQ(rig.Printed(),
            "a\x0C"
            "b\r\n" +
                FF);
}

TEST(PrintStreamTest, PageNumbersStartAgainForEveryFile) {
  Rig rig;
  auto& job = rig.ctx->CurrentJob;
  rig.c.Write("A.TXT", Lines(1, 62));
  job.CurrentText.Assign("A.TXT");
  job.ProgressStep = 1;
  PrintPagedNumbered(*rig.ctx);
  const std::string first = rig.Printed();
  EXPECT_TRUE(first.ends_with(Footer(39, 2) + FF));
  rig.printer->bytes.clear();
  PrintPagedNumbered(*rig.ctx);
  EXPECT_EQ(rig.Printed(), first);
}

TEST(PrintStreamTest, SSwitchNeverCountsAWideLineTwice) {
  Rig rig;
  auto& job = rig.ctx->CurrentJob;
  rig.ctx->PrinterModesEnabled = false;
  rig.c.Write("A.TXT", Lines(1, 59) + kWide + "\r\nnext");
  job.CurrentText.Assign("A.TXT");
  PrintPagedNumbered(*rig.ctx);
  // 61 lines fill the page; nothing follows its footer.
  EXPECT_EQ(rig.Printed(), Lines(1, 59) + kWide + "\r\nnext\r\n\r\n" + Footer(39, 1) + FF);
}

// ---- The printer's state ------------------------------------------------------

// Keys typed while the printer is out of paper, busy or failing are
// dropped, extended ones whole: they must not answer a later prompt.
TEST(PrinterStateTest, KeysTypedWhileWaitingAreDropped) {
  Rig rig;
  auto& job = rig.ctx->CurrentJob;
  rig.c.Write("A.TXT", "a\r\nb\r\n");
  job.CurrentText.Assign("A.TXT");
  // Line 1 waits through out of paper, busy and an I/O error; line 2 goes
  // at once.
  const PrinterStates answers[] = {PrinterStates::OutOfPaper, PrinterStates::Busy,
                                   PrinterStates::IoError, PrinterStates::Ready,
                                   PrinterStates::Ready};
  int queries = 0;
  rig.printer->stateFn = [&] { return answers[queries++]; };
  rig.backend.PushKeys("q");
  rig.backend.PushExtended(59);  // F1
  rig.backend.PushKeys("y");
  PrintPaged(*rig.ctx);
  EXPECT_EQ(rig.Printed(), "a\r\nb\r\n" + FF);
  EXPECT_EQ(queries, 5);
  EXPECT_EQ(rig.backend.PendingEvents(), 0u);
  // Each wait was a pause of the clock, not a spin.
  EXPECT_GE(rig.backend.Clock(), 150);
  EXPECT_EQ(job.PrintKey, 'A') << "no key reached the print path";
}

// Esc acts while the printer keeps the path waiting: the exit question
// comes at the next pause, and N goes back to waiting.
TEST(PrinterStateTest, EscActsWhileThePrinterIsBusy) {
  Rig rig;
  auto& job = rig.ctx->CurrentJob;
  rig.c.Write("A.TXT", "a\r\n");
  job.CurrentText.Assign("A.TXT");
  int queries = 0;
  rig.printer->stateFn = [&] {
    return ++queries < 40 ? PrinterStates::Busy : PrinterStates::Ready;
  };
  rig.backend.HoldUntilMs(500);
  rig.backend.PushKey(27);
  rig.backend.PushKeys("xN");  // x is no answer; N goes on
  PrintPaged(*rig.ctx);
  EXPECT_EQ(rig.Printed(), "a\r\n" + FF);
  EXPECT_EQ(rig.Row(11), std::string(80, ' ')) << "the question is gone";
  EXPECT_EQ(queries, 40);
}

TEST(PrinterStateTest, EscThenYesWhileWaitingEndsTheProgram) {
  Rig rig;
  auto& job = rig.ctx->CurrentJob;
  rig.c.Write("A.TXT", "a\r\nb\r\n");
  job.CurrentText.Assign("A.TXT");
  rig.printer->states = {PrinterStates::Ready, PrinterStates::OutOfPaper};
  rig.backend.HoldUntilMs(200);
  rig.backend.PushKeys("\x1By");
  EXPECT_EQ(rig.Run([&] { PrintPaged(*rig.ctx); }), 0);
  EXPECT_EQ(rig.Printed(), "a\r\n" + FF) << "the sheet is ejected";
  EXPECT_LT(rig.backend.Clock(), 200 + 1000) << "within a second of the key";
}

// After 10 seconds of waiting the message area says what the printer
// reports; the message is wiped when printing goes on.
TEST(PrinterStateTest, TenSecondsOfWaitingSayWhatThePrinterReports) {
  struct Case {
    PrinterStates state;
    const char* text;
  } cases[] = {{PrinterStates::Busy, "Printer busy"},
               {PrinterStates::OutOfPaper, "Printer out of paper"},
               {PrinterStates::IoError, "Printer error"}};
  for (const auto& k : cases) {
    for (bool colour : {true, false}) {
      Rig rig(test::RigOptions{.color = colour});
      auto& job = rig.ctx->CurrentJob;
      rig.c.Write("A.TXT", "a\r\nb\r\n");
      job.CurrentText.Assign("A.TXT");
      std::string seenAt9s, seenAt11s;
      uint8_t attr = 0;
      rig.printer->stateFn = [&] {
        const int64_t now = rig.backend.Clock();
        if (now >= 9000 && seenAt9s.empty()) seenAt9s = rig.Row(11);
        if (now >= 11000 && seenAt11s.empty()) {
          seenAt11s = rig.Row(11);
          attr = rig.AttrAt(11, 41);
        }
        return now < 12000 ? k.state : PrinterStates::Ready;
      };
      PrintPaged(*rig.ctx);
      EXPECT_EQ(seenAt9s, std::string(80, ' ')) << k.text;
      const std::string text = k.text;
      const size_t at = (80 - text.size()) / 2;
      EXPECT_EQ(seenAt11s, std::string(at, ' ') + text + std::string(80 - at - text.size(), ' '));
      EXPECT_EQ(attr, colour ? 0x1E : 0x0F) << k.text;
      EXPECT_EQ(rig.Row(11), std::string(80, ' ')) << "wiped when printing went on";
      EXPECT_EQ(rig.Printed(), "a\r\nb\r\n" + FF);
    }
  }
}

TEST(PrinterStateTest, BusyForALongTimeOnlyPauses) {
  Rig rig;
  auto& job = rig.ctx->CurrentJob;
  rig.c.Write("A.TXT", "a\r\n");
  job.CurrentText.Assign("A.TXT");
  int queries = 0;
  rig.printer->stateFn = [&] {
    return ++queries < 1000 ? PrinterStates::Busy : PrinterStates::Ready;
  };
  PrintPaged(*rig.ctx);
  EXPECT_EQ(rig.Printed(), "a\r\n" + FF);
  EXPECT_GE(rig.backend.Clock(), 999 * 10);
  EXPECT_EQ(queries, 1000);
}

TEST(PrinterStateTest, SwitchedOffMidFileEndsTheProgram) {
  Rig rig;
  auto& job = rig.ctx->CurrentJob;
  rig.c.Write("A.TXT", "a\r\nb\r\n");
  WriteAt(*rig.platform, 1, 1, 0x07, "user");
  SaveScreen(*rig.platform, 1);
  ScreenGrid user = Grid(*rig.platform);
  job.CurrentText.Assign("A.TXT");
  rig.printer->states = {PrinterStates::Ready, PrinterStates::Off};
  // The key comes while the message is up, not while the first line prints.
  rig.backend.HoldUntilBytes(3);
  rig.backend.PushKeys("k");
  EXPECT_EQ(rig.Run([&] { PrintPagedNumbered(*rig.ctx); }), 1) << "a print given up";
  // No footer: the line so far and a form feed.
  EXPECT_EQ(rig.Printed(), "a\r\n" + FF);
  EXPECT_FALSE(job.CurrentText.IsOpen());
  EXPECT_EQ(Grid(*rig.platform), user);
}

// A capture file gets its last block when the file ends; when that write
// fails the printer is off-line and the file is not reported as sent.
TEST(PrinterStateTest, LastBlockThatFailsIsAPrinterTurnedOff) {
  for (auto path : {Path::Numbered, Path::Paged, Path::AsIs}) {
    Rig rig(test::RigOptions{.printerTakesBlocks = true});
    auto& job = rig.ctx->CurrentJob;
    rig.c.Write("A.TXT", Lines(1, 30));
    job.CurrentText.Assign("A.TXT");
    job.ProgressStep = 2;
    rig.printer->writeResults = {IoCodes::DiskFull};
    rig.printer->stateFn = [&] {
      return rig.printer->writeCalls > 0 ? PrinterStates::Off : PrinterStates::Ready;
    };
    // The key for "Press any key to exit", held back past the print.
    rig.backend.HoldUntilMs(1);
    rig.backend.PushKeys("k");
    EXPECT_EQ(rig.Run([&] { Print(rig, path); }), 1);
    EXPECT_NE(rig.Row(15, 49, 28).find("Printer was turned off!"), std::string::npos);
    EXPECT_LT(job.ProgressCells, 20) << "the bar never shows the file as sent";
  }
}

TEST(PrinterStateTest, FailingWritesAreIgnored) {
  Rig rig;
  auto& job = rig.ctx->CurrentJob;
  rig.c.Write("A.TXT", Lines(1, 100));
  job.CurrentText.Assign("A.TXT");
  job.ProgressStep = 6;
  for (int i = 0; i < 500; ++i) rig.printer->writeResults.push_back(IoCodes::OtherFault);
  PrintPagedNumbered(*rig.ctx);
  EXPECT_EQ(rig.Printed(), "");
  EXPECT_EQ(job.ProgressCells, 20);
  EXPECT_FALSE(job.CurrentText.IsOpen());
}

// ---- Esc between lines --------------------------------------------------------

// Four lines of "Lnn\r\n" are 20 bytes.
std::string TwentyLines() {
  std::string out;
  for (int i = 10; i < 30; ++i) out += "L" + std::to_string(i) + "\r\n";
  return out;
}

TEST(EscWhilePrintingTest, ExitQuestionAnsweredNoGoesOn) {
  Rig rig;
  auto& job = rig.ctx->CurrentJob;
  rig.c.Write("A.TXT", TwentyLines());
  job.CurrentText.Assign("A.TXT");
  rig.backend.HoldUntilBytes(20);
  rig.backend.PushKeys("\x1Bn");
  PrintPaged(*rig.ctx);
  EXPECT_EQ(rig.backend.PendingEvents(), 0u);
  EXPECT_EQ(rig.Printed(), TwentyLines() + FF);
  EXPECT_EQ(job.PrintKey, 'A');
}

TEST(EscWhilePrintingTest, ExitQuestionAnsweredYesEnds) {
  Rig rig;
  auto& job = rig.ctx->CurrentJob;
  rig.c.Write("A.TXT", TwentyLines());
  WriteAt(*rig.platform, 1, 1, 0x07, "user");
  SaveScreen(*rig.platform, 1);
  ScreenGrid user = Grid(*rig.platform);
  job.CurrentText.Assign("A.TXT");
  rig.backend.HoldUntilBytes(20);
  rig.backend.PushKeys("\x1By");
  EXPECT_EQ(rig.Run([&] { PrintPagedNumbered(*rig.ctx); }), 0);
  EXPECT_EQ(rig.Printed(), TwentyLines().substr(0, 20) + FF);
  EXPECT_EQ(Grid(*rig.platform), user);
}

TEST(EscWhilePrintingTest, OtherKeysAreKeptButDoNothing) {
  Rig rig;
  auto& job = rig.ctx->CurrentJob;
  rig.c.Write("A.TXT", TwentyLines());
  job.CurrentText.Assign("A.TXT");
  rig.backend.HoldUntilBytes(20);
  rig.backend.PushKeys("xy");
  PrintAsIs(*rig.ctx);
  EXPECT_EQ(rig.Printed(), TwentyLines() + FF);
  EXPECT_EQ(job.PrintKey, 'y');
}

struct QuitFileCase {
  const char* name;
  std::string file;
  std::string printed;
};

class QuitFileTest : public testing::TestWithParam<QuitFileCase> {};

// First of two stacked files: Esc, Enter (quit the file), N (stay): the file
// stops with a form feed unless its last character was one.
TEST_P(QuitFileTest, FirstOfTwoStopsTheFile) {
  const QuitFileCase& c = GetParam();
  Rig rig;
  auto& job = rig.ctx->CurrentJob;
  rig.ctx->StackIndex = 2;
  job.FileIndex = 1;
  job.ProgressStep = 1;
  rig.c.Write("A.TXT", c.file);
  job.CurrentText.Assign("A.TXT");
  rig.backend.HoldUntilBytes(20);
  rig.backend.PushKeys("\x1B\rn");
  PrintAsIs(*rig.ctx);
  EXPECT_EQ(rig.backend.PendingEvents(), 0u);
  EXPECT_EQ(rig.Printed(), c.printed);
  EXPECT_FALSE(job.QuitFile);
  EXPECT_EQ(job.PrintKey, 'A');
  EXPECT_FALSE(job.CurrentText.IsOpen());
  // The rest of the file and ProgressFinish are skipped.
  EXPECT_EQ(job.ProgressCells, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Table, QuitFileTest,
    testing::Values(QuitFileCase{"FormFeedAdded", TwentyLines(), TwentyLines().substr(0, 20) + FF},
                    QuitFileCase{"AfterAFormFeed",
                                 "L100\x0C\r\nL101\x0C\r\nL102\x0C\r\nL103\x0C\r\n" + TwentyLines(),
                                 "L100\x0CL101\x0CL102\x0CL103\x0C"}),
    test::CaseName());

TEST(QuitFileTest, QuitOnlyTheFileThenTheNextPrints) {
  Rig rig;
  auto& job = rig.ctx->CurrentJob;
  rig.ctx->StackIndex = 2;
  job.FileIndex = 1;
  rig.c.Write("A.TXT", TwentyLines());
  rig.c.Write("B.TXT", "b\r\n");
  job.CurrentText.Assign("A.TXT");
  rig.backend.HoldUntilBytes(20);
  rig.backend.PushKeys("\x1Byn");
  PrintPaged(*rig.ctx);
  job.FileIndex = 2;
  job.CurrentText.Assign("B.TXT");
  PrintPagedNumbered(*rig.ctx);
  EXPECT_EQ(rig.Printed(),
            TwentyLines().substr(0, 20) + FF + "b\r\n" + LineEnds(61) + Footer(39, 1) + FF);
}

}  // namespace
}  // namespace quillet
