// Mashed printing: whole byte streams of one and more sheets, short and
// empty files, cut lines, tabs with and without the work file, form feeds
// turned into separators, both printer families, and the ways out while a
// sheet prints.
#include "printing/mashed.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "core/context.h"
#include "support/case_name.h"
#include "support/rig.h"

namespace quillet {
namespace {

using test::PrintTo;

namespace fs = std::filesystem;
using test::ReadAll;
using test::Rig;
using test::RigOptions;

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

const std::string kProbe(1, '\0');
const std::string kEpsonMash = Bytes({0x1B, 0x33, 0x12, 0x0F, 0x1B, 0x4D, 0x1B, 0x53, 0x00});
const std::string kEpsonReset = Bytes({0x1B, 0x40});
const std::string kToshibaMash =
    Bytes({0x1B, 0x7E, 0x4C, 0x30, 0x33, 0x30, 0x31, 0x32, 0x1B, 0x7E,
           0x53, 0x30, 0x31, 0x31, 0x1B, 0x45, 0x31, 0x30, 0x1B, 0x5B});
const std::string kToshibaReset = Bytes({0x1B, 0x1A, 0x49});
const std::string kSep(78, '-');

std::string Heading(int left, int right) {
  return std::string(31, ' ') + "( Column " + std::to_string(left) + " )" + std::string(68, ' ') +
         "( Column " + std::to_string(right) + " )\r\n\r\n\r\n";
}

std::string Row(const std::string& left, const std::string& right) {
  std::string l = left.substr(0, 78);
  l.resize(78, ' ');
  return l + " | " + right.substr(0, 78) + "\r\n";
}

// The sheets the lines make: 100 down the left, the next 100 down the right.
std::string Sheets(const std::vector<std::string>& lines) {
  std::string out;
  size_t sheet = 0;
  do {
    out += Heading(static_cast<int>(2 * sheet + 1), static_cast<int>(2 * sheet + 2));
    for (size_t row = 0; row < 100; ++row) {
      const size_t l = 200 * sheet + row, r = l + 100;
      if (l >= lines.size()) break;
      out += Row(lines[l], r < lines.size() ? lines[r] : " ");
    }
    out += '\f';
    ++sheet;
  } while (200 * sheet < lines.size());
  return out;
}

std::vector<std::string> Numbered(int count) {
  std::vector<std::string> lines;
  char buf[32];
  for (int i = 1; i <= count; ++i) {
    std::snprintf(buf, sizeof buf, "line %03d", i);
    lines.push_back(buf);
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

bool AnyWorkFile(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "wq6doc.tmp") return true;
  }
  return false;
}

class Mashed : public ::testing::Test {
 protected:
  explicit Mashed(RigOptions options = {}) : rig_(std::move(options)) {}

  // The operator's file on C:, open as the dialogue leaves it, with the
  // survey's figures.
  void SetUpFile(const std::string& bytes, int lineCount, int tabSize = 8, int formFeeds = 0) {
    userBytes_ = bytes;
    userPath_ = rig_.c.Write("DOC.TXT", bytes);
    auto& job = rig_.ctx->CurrentJob;
    job.CurrentFileName = "C:\\DOC.TXT";
    job.CurrentText.Assign(job.CurrentFileName);
    ASSERT_EQ(job.CurrentText.Reset(*rig_.platform), IoCodes::Ok);
    job.TabSize = tabSize;
    job.EmbeddedFormFeeds = formFeeds;
    job.MashText = 'Y';
    job.ProgressStep = lineCount / 20 + 1;
    job.ProgressCount = 0;
  }

  int Print() {
    return rig_.Run([&] { PrintMashed(*rig_.ctx); });
  }

  void ExpectCleanAfterwards() {
    EXPECT_FALSE(rig_.ctx->WorkFileInUse);
    EXPECT_FALSE(AnyWorkFile(rig_.c.path()));
    EXPECT_EQ(ReadAll(userPath_), userBytes_);
  }

  Rig rig_;
  std::string userBytes_;
  fs::path userPath_;
};

struct SheetCase {
  const char* name;
  int lines;
};

class MashedSheets : public Mashed, public ::testing::WithParamInterface<SheetCase> {};

TEST_P(MashedSheets, WholeStream) {
  const auto lines = Numbered(GetParam().lines);
  SetUpFile(Joined(lines), GetParam().lines);
  ASSERT_EQ(Print(), -1);
  EXPECT_EQ(rig_.Printed(), kProbe + kEpsonMash + Sheets(lines) + kEpsonReset);
  EXPECT_EQ(rig_.ctx->CurrentJob.ProgressCells, 20);
  EXPECT_FALSE(rig_.ctx->CurrentJob.CurrentText.IsOpen());
  ExpectCleanAfterwards();
}

INSTANTIATE_TEST_SUITE_P(Cases, MashedSheets,
                         ::testing::Values(SheetCase{"Empty", 0}, SheetCase{"OneLine", 1},
                                           SheetCase{"HalfSheet", 150},
                                           SheetCase{"OneFullSheet", 200},
                                           SheetCase{"TwoFullSheets", 400},
                                           SheetCase{"OneRowOnASecondSheet", 201},
                                           SheetCase{"TwoDigitColumnNumbers", 2001}),
                         test::CaseName());

// The layouts spelt out, independently of the sheet builder above.
TEST_F(Mashed, LiteralRowsAndHeadings) {
  const auto lines = Numbered(201);
  SetUpFile(Joined(lines), 201);
  ASSERT_EQ(Print(), -1);
  const std::string& out = rig_.Printed();
  const std::string first =
      std::string(31, ' ') + "( Column 1 )" + std::string(68, ' ') + "( Column 2 )\r\n\r\n\r\n";
  EXPECT_EQ(out.substr(10, first.size()), first);
  EXPECT_NE(out.find("line 001" + std::string(70, ' ') + " | line 101\r\n"), std::string::npos);
  // The second sheet: one row, its right entry a single space.
  const std::string second = "\f" + std::string(31, ' ') + "( Column 3 )" + std::string(68, ' ') +
                             "( Column 4 )\r\n\r\n\r\n" + "line 201" + std::string(70, ' ') +
                             " |  \r\n\f";
  EXPECT_EQ(out.substr(out.size() - second.size() - 2, second.size()), second);
}

TEST_F(Mashed, EmptyFileIsOneSheetWithTheHeadingOnly) {
  SetUpFile("", 0);
  ASSERT_EQ(Print(), -1);
  EXPECT_EQ(rig_.Printed(), kProbe + kEpsonMash + Heading(1, 2) + "\f" + kEpsonReset);
}

TEST_F(Mashed, LongLinesAreCutInBothColumns) {
  auto lines = Numbered(101);
  const std::string longLine = std::string(70, 'x') + "0123456789abcdefghijklmnopqrstuv";
  lines[0] = longLine;
  lines[100] = longLine;
  SetUpFile(Joined(lines), 101);
  ASSERT_EQ(Print(), -1);
  const std::string& out = rig_.Printed();
  const std::string cut = std::string(70, 'x') + "01234567";
  EXPECT_EQ(out.substr(10 + Heading(1, 2).size(), 78 + 3 + 78 + 2), cut + " | " + cut + "\r\n");
  EXPECT_EQ(out, kProbe + kEpsonMash + Sheets(lines) + kEpsonReset);
}

// At tab size 8 every tab of a column stops at the next multiple of 8 from
// the start of that column, so the divider and the right column stand in
// the same place on every row.
TEST_F(Mashed, TabsAtSizeEightStopInTheirOwnColumnWithoutAWorkFile) {
  std::vector<std::string> lines = Numbered(101);
  lines[0] = "a\tb";
  lines[1] = "\t\t";
  lines[2] = "1234567\t8";
  lines[3] = "12345678\t9";
  lines[4] = std::string(76, 'x') + "\tcut";
  lines[100] = "r\tight\t!";
  SetUpFile(Joined(lines), 101);
  ASSERT_EQ(Print(), -1);
  const std::string& out = rig_.Printed();
  // The first row spelt out.
  EXPECT_EQ(out.substr(10 + Heading(1, 2).size(), 78 + 3 + 17 + 2),
            "a       b" + std::string(69, ' ') + " | r       ight    !\r\n");
  lines[0] = "a       b";
  lines[1] = std::string(16, ' ');
  lines[2] = "1234567 8";
  lines[3] = "12345678        9";
  lines[4] = std::string(76, 'x') + "  ";
  lines[100] = "r       ight    !";
  EXPECT_EQ(out, kProbe + kEpsonMash + Sheets(lines) + kEpsonReset);
  EXPECT_EQ(out.find('\t'), std::string::npos);
  EXPECT_EQ(rig_.ctx->CurrentJob.CurrentText.Name(), "C:\\DOC.TXT");
  ExpectCleanAfterwards();
}

// A work file made for form feeds keeps tab size 8's tabs; they stop in
// their own column all the same.
TEST_F(Mashed, TabsAtSizeEightFromAWorkFileStopInTheirOwnColumn) {
  SetUpFile("a\tb\r\n\f\tc\r\n", 2, 8, 1);
  ASSERT_EQ(Print(), -1);
  const std::vector<std::string> lines = {"a       b", "", "", kSep, "", "", "        c"};
  EXPECT_EQ(rig_.Printed(), kProbe + kEpsonMash + Sheets(lines) + kEpsonReset);
  ExpectCleanAfterwards();
}

TEST_F(Mashed, TabSizeFourIsPrintedFromAWorkFileThatIsThenErased) {
  std::vector<std::string> lines = Numbered(120);
  lines[0] = "a\tb";
  lines[119] = "\tend";
  SetUpFile(Joined(lines), 120, 4);
  ASSERT_EQ(Print(), -1);
  lines[0] = "a    b";
  lines[119] = "    end";
  EXPECT_EQ(rig_.Printed(), kProbe + kEpsonMash + Sheets(lines) + kEpsonReset);
  ExpectCleanAfterwards();
}

// A work file that ends exactly at a sheet's end: no empty sheet after it.
TEST_F(Mashed, FullSheetFromAWorkFileEndsWithItsOwnFormFeed) {
  const auto lines = Numbered(200);
  SetUpFile(Joined(lines), 200, 4);
  ASSERT_EQ(Print(), -1);
  EXPECT_EQ(rig_.Printed(), kProbe + kEpsonMash + Sheets(lines) + kEpsonReset);
  ExpectCleanAfterwards();
}

TEST_F(Mashed, FormFeedsBecomeSeparatorBlocks) {
  // Mid-line, in column 1, two in a row.
  SetUpFile("p1\fp2\r\n\fq\r\n\f\fr\r\n", 3, 8, 1);
  ASSERT_EQ(Print(), -1);
  const std::vector<std::string> lines = {"p1", "", "", kSep, "", "", "p2", "", "",
                                          kSep, "", "", "q",  "", "", kSep, "", "",
                                          "",   "", "", kSep, "", "", "r"};
  EXPECT_EQ(rig_.Printed(), kProbe + kEpsonMash + Sheets(lines) + kEpsonReset);
  ExpectCleanAfterwards();
}

TEST_F(Mashed, LoneTrailingFormFeedBecomesTheLastBlock) {
  SetUpFile("a\r\nb\r\n\f", 2);
  rig_.ctx->Carry.TrailingFormFeed = true;
  ASSERT_EQ(Print(), -1);
  const std::vector<std::string> lines = {"a", "b", "", "", kSep, "", ""};
  EXPECT_EQ(rig_.Printed(), kProbe + kEpsonMash + Sheets(lines) + kEpsonReset);
  ExpectCleanAfterwards();
}

TEST_F(Mashed, ToshibaSetUpAndReset) {
  rig_.ctx->ToshibaMode = true;
  const auto lines = Numbered(3);
  SetUpFile(Joined(lines), 3);
  ASSERT_EQ(Print(), -1);
  EXPECT_EQ(rig_.Printed(), kProbe + kToshibaMash + Sheets(lines) + kToshibaReset);
}

TEST_F(Mashed, EpsonSetUpIsSentEvenWithPrinterModesOff) {
  rig_.ctx->PrinterModesEnabled = false;
  const auto lines = Numbered(3);
  SetUpFile(Joined(lines), 3);
  ASSERT_EQ(Print(), -1);
  EXPECT_EQ(rig_.Printed(), kProbe + kEpsonMash + Sheets(lines) + kEpsonReset);
}

TEST_F(Mashed, ProgressCountsPrintedRowsAtHalfTheStep) {
  SetUpFile(Joined(Numbered(400)), 400);
  ASSERT_EQ(Print(), -1);
  EXPECT_EQ(rig_.ctx->CurrentJob.ProgressStep, 11);
  EXPECT_EQ(rig_.ctx->CurrentJob.ProgressCells, 20);
}

TEST_F(Mashed, DeclinedWorkFilePrintsNothing) {
  SetUpFile("a\tb\r\n", 1, 4);
  SetFreeSpaceOverride(*rig_.platform, 3, 0);
  rig_.backend.PushKey('N');
  ASSERT_EQ(Print(), -1);
  EXPECT_EQ(rig_.ctx->StepCode, StepCodes::BackUp);
  EXPECT_EQ(rig_.Printed(), "");
  EXPECT_EQ(rig_.ctx->CurrentJob.ProgressStep, 1) << "not halved";
  ExpectCleanAfterwards();
}

TEST_F(Mashed, ColumnBuffersAreReusedNotReallocated) {
  SetUpFile(Joined(Numbered(10)), 10);
  ASSERT_EQ(Print(), -1);
  auto& mash = rig_.ctx->Carry.Mash;
  const char* left = mash.Left[1].data();
  const char* right = mash.Right[100].data();
  SetUpFile(Joined(Numbered(650)), 650);
  ASSERT_EQ(Print(), -1);
  EXPECT_EQ(mash.Left[1].data(), left);
  EXPECT_EQ(mash.Right[100].data(), right);
}

// ---- Ways out while a sheet prints ----

// What the printer has taken once the probe, the set-up, the heading and
// this many rows of the first sheet of Numbered lines went out.
size_t BytesAfterRows(int rows) {
  return 1 + 9 + Heading(1, 2).size() + rows * (78 + 3 + 8 + 2);
}

// A printer that falls a block behind is waited for between rows (writes
// never wait), and Esc acts during that wait.
TEST_F(Mashed, ARowWaitsForAPrinterThatIsBehind) {
  const auto lines = Numbered(30);
  SetUpFile(Joined(lines), 30);
  int asked = 0;
  rig_.printer->waitingFn = [&]() -> size_t { return ++asked < 30 ? 1 << 20 : 0; };
  ASSERT_EQ(Print(), -1);
  EXPECT_EQ(rig_.Printed(), kProbe + kEpsonMash + Sheets(lines) + kEpsonReset);
  EXPECT_GE(rig_.backend.Clock(), 28 * 50) << "paused, not spun";
}

TEST_F(Mashed, EscWhileWaitingForAPrinterThatIsBehind) {
  const auto lines = Numbered(30);
  SetUpFile(Joined(lines), 30, 4);
  rig_.printer->waitingFn = []() -> size_t { return 1 << 20; };  // never catches up
  rig_.backend.HoldUntilMs(300);
  rig_.backend.PushKeys("\x1By");
  ASSERT_EQ(Print(), 0);
  EXPECT_LT(rig_.backend.Clock(), 300 + 1000);
  EXPECT_TRUE(rig_.Printed().ends_with("\f" + kEpsonReset)) << "ejected and reset";
  ExpectCleanAfterwards();
}

TEST_F(Mashed, QuitFileEjectsThePartialSheetAndResets) {
  rig_.ctx->StackIndex = 2;
  rig_.ctx->CurrentJob.FileIndex = 1;
  const auto lines = Numbered(400);
  SetUpFile(Joined(lines), 400, 4);
  rig_.backend.HoldUntilBytes(static_cast<int64_t>(BytesAfterRows(10)));
  rig_.backend.PushKey(27);
  rig_.backend.PushKeys("YN");  // quit this file, do not leave the program
  ASSERT_EQ(Print(), -1);
  const std::string sheet = Sheets(lines);
  EXPECT_EQ(rig_.Printed(),
            kProbe + kEpsonMash + sheet.substr(0, BytesAfterRows(10) - 10) + "\f" + kEpsonReset);
  EXPECT_FALSE(rig_.ctx->CurrentJob.QuitFile);
  EXPECT_FALSE(rig_.ctx->CurrentJob.CurrentText.IsOpen());
  ExpectCleanAfterwards();
}

TEST_F(Mashed, ExitWhilePrintingErasesTheWorkFile) {
  const auto lines = Numbered(400);
  SetUpFile(Joined(lines), 400, 4);
  rig_.backend.HoldUntilBytes(static_cast<int64_t>(BytesAfterRows(10)));
  rig_.backend.PushKey(27);
  rig_.backend.PushKey('Y');
  ASSERT_EQ(Print(), 0);
  EXPECT_EQ(rig_.Printed(), kProbe + kEpsonMash + Sheets(lines).substr(0, BytesAfterRows(10) - 10) +
                                "\f" + kEpsonReset);
  ExpectCleanAfterwards();
}

TEST_F(Mashed, NoAtExitGoesOnPrinting) {
  const auto lines = Numbered(250);
  SetUpFile(Joined(lines), 250);
  rig_.backend.HoldUntilBytes(static_cast<int64_t>(BytesAfterRows(10)));
  rig_.backend.PushKey(27);
  rig_.backend.PushKey('N');
  ASSERT_EQ(Print(), -1);
  EXPECT_EQ(rig_.Printed(), kProbe + kEpsonMash + Sheets(lines) + kEpsonReset);
}

TEST_F(Mashed, EscAtTheProbeErasesTheWorkFile) {
  SetUpFile("a\tb\r\n", 1, 4);
  rig_.printer->writeResults = {IoCodes::OtherFault};  // the test byte is refused
  rig_.backend.PushKey(27);
  ASSERT_EQ(Print(), 0);
  EXPECT_EQ(rig_.Printed(), "");
  ExpectCleanAfterwards();
}

TEST_F(Mashed, PrinterOffAtTheEndErasesTheWorkFileAndEnds) {
  const auto lines = Numbered(30);
  SetUpFile(Joined(lines), 30, 4);
  rig_.printer->states = {PrinterStates::Off};
  // The key for "Press any key to exit", held back so that the rows do not
  // take it.
  rig_.backend.HoldUntilBytes(static_cast<int64_t>(10 + Sheets(lines).size()));
  rig_.backend.PushKey(' ');
  ASSERT_EQ(Print(), 1) << "a print given up";
  // No reset after the last sheet: the program ended at the printer test.
  EXPECT_EQ(rig_.Printed(), kProbe + kEpsonMash + Sheets(lines));
  EXPECT_EQ(rig_.Row(15, 49, 28).find("Printer was turned off!") != std::string::npos, true);
  ExpectCleanAfterwards();
}

}  // namespace
}  // namespace quillet
