// The work file: the copy's separator blocks, tab runs and line ends, the
// room test and the drive choice on drives mapped to temporary directories,
// a disk that fills up while copying, and the names it must never write.
#include "intake/work_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "core/context.h"
#include "support/case_name.h"
#include "support/file_size_limit.h"
#include "support/full_disk.h"
#include "support/rig.h"

namespace quillet {
namespace {

using test::PrintTo;

namespace fs = std::filesystem;
using test::FindWorkFile;
using test::ReadAll;
using test::Rig;
using test::RigOptions;
using test::TempDir;

const std::string kSep(78, '-');
const std::string kCrLf = "\r\n";
// Two empty lines, the hyphens, two empty lines, after a line already ended.
const std::string kBlock = "\r\n\r\n" + kSep + "\r\n\r\n\r\n";

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// A rig with drives D: and E: besides C:, and the operator's file on C:
// assigned and open as CurrentText, as the mashed path hands it over.
class WorkFile : public ::testing::Test {
 protected:
  explicit WorkFile(bool color = true)
      : rig_(RigOptions{.color = color, .drives = {{'D', d_.path()}, {'E', e_.path()}}}) {}

  void SetUpFile(const std::string& bytes, int tabSize = 8, const std::string& name = "DOC.TXT") {
    userBytes_ = bytes;
    userPath_ = rig_.c.Write(name, bytes);
    job().CurrentFileName = "C:\\" + name;
    job().CurrentText.Assign(job().CurrentFileName);
    ASSERT_EQ(job().CurrentText.Reset(*rig_.platform), IoCodes::Ok);
    job().TabSize = tabSize;
    SetFreeSpaceOverride(*rig_.platform, 3, int64_t{1} << 30);
    SetFreeSpaceOverride(*rig_.platform, 4, int64_t{1} << 30);
    SetFreeSpaceOverride(*rig_.platform, 5, int64_t{1} << 30);
  }

  int64_t Needed() const { return static_cast<int64_t>(userBytes_.size()) + 10000; }

  // Returns -1 when PrepareWorkFile returned.
  int Prepare() {
    return rig_.Run([&] { ApplyWorkFileStep(*rig_.ctx, PrepareWorkFile(*rig_.ctx)); });
  }
  // Runs until the program waits for a key the script does not have; the
  // screen then shows what the operator would be looking at.
  void PrepareUntilStuck() {
    rig_.RunUntilKeyWait([&] { ApplyWorkFileStep(*rig_.ctx, PrepareWorkFile(*rig_.ctx)); });
  }

  // The work file's bytes on a drive directory, or nullopt.
  std::optional<std::string> WorkFileIn(const fs::path& dir) {
    auto found = FindWorkFile(dir);
    if (!found) return std::nullopt;
    return ReadAll(*found);
  }

  void ExpectNoWorkFileAnywhere() {
    EXPECT_FALSE(FindWorkFile(rig_.c.path())) << "on C:";
    EXPECT_FALSE(FindWorkFile(d_.path())) << "on D:";
    EXPECT_FALSE(FindWorkFile(e_.path())) << "on E:";
  }
  void ExpectUserFileUntouched() { EXPECT_EQ(ReadAll(userPath_), userBytes_); }

  CurrentJobState& job() { return rig_.ctx->CurrentJob; }
  Context& ctx() { return *rig_.ctx; }

  TempDir d_, e_;
  Rig rig_;
  std::string userBytes_;
  fs::path userPath_;
};

class WorkFileMono : public WorkFile {
 protected:
  WorkFileMono() : WorkFile(false) {}
};

// ---- The copy ----

struct CopyCase {
  const char* name;
  std::string input;
  int tabSize;
  uint8_t lastCharBefore;
  std::string expected;
};

class WorkFileCopy : public WorkFile, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(WorkFileCopy, WritesTheSeparatorsTabRunsAndLineEnds) {
  const CopyCase& c = GetParam();
  SetUpFile(c.input, c.tabSize);
  rig_.ctx->Carry.LastChar = c.lastCharBefore;
  ASSERT_EQ(Prepare(), -1);
  auto made = WorkFileIn(rig_.c.path());
  ASSERT_TRUE(made);
  EXPECT_EQ(*made, c.expected);
  ExpectUserFileUntouched();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkFileCopy,
    ::testing::Values(
        CopyCase{"FormFeedMidLine", "ab\fcd\r\n", 8, 'x', "ab\r\n" + kBlock + "cd\r\n"},
        CopyCase{"FormFeedInColumnOne", "x\r\n\f\r\ny\r\n", 8, 'x', "x\r\n" + kBlock + "y\r\n"},
        // The second is no longer in column 1: its block has one more empty line.
        CopyCase{"TwoFormFeedsInARow", "\f\fz\r\n", 8, 'x', kBlock + "\r\n" + kBlock + "z\r\n"},
        CopyCase{"LoneTrailingFormFeed", "a\r\nb\r\n\f", 8, 'x', "a\r\nb\r\n" + kBlock},
        CopyCase{"TabFourIsAFixedRun", "a\tb\r\n\tc\r\n", 4, 'x', "a    b\r\n    c\r\n"},
        CopyCase{"TabEightKeptBesideFormFeeds", "a\tb\fc\r\n", 8, 'x',
                 "a\tb\r\n" + kBlock + "c\r\n"},
        CopyCase{"EmptyLineKept", "a\r\n\r\nb\r\n", 8, 'x', "a\r\n\r\nb\r\n"},
        CopyCase{"EmptyLineAfterFormFeedAddsNoLineEnd", "\f\r\n\r\nb\r\n", 8, 'x',
                 kBlock + "b\r\n"},
        // The first line is empty: decided on what earlier work left.
        CopyCase{"FirstEmptyLineAfterEarlierFormFeed", "\r\nb\r\n", 8, '\f', "b\r\n"},
        CopyCase{"FirstEmptyLineAfterEarlierLetter", "\r\nb\r\n", 8, 'q', "\r\nb\r\n"},
        CopyCase{"CtrlZEndsTheText", std::string("a\r\n\x1a") + "junk\r\n", 8, 'x', "a\r\n"},
        CopyCase{"LineFeedAloneEndsALine", "a\nb", 8, 'x', "a\r\nb\r\n"},
        CopyCase{"CarriageReturnAloneEndsALine", "a\rb\r", 8, 'x', "a\r\nb\r\n"},
        CopyCase{"LineFeedAfterAnEmptyLinesCarriageReturn", "a\r\r\nb\n\nc", 8, 'x',
                 "a\r\n\r\nb\r\n\r\nc\r\n"},
        CopyCase{"EmptyFile", "", 8, 'x', ""},
        CopyCase{"FormFeedAtTheVeryEnd", "a\f", 8, 'x', "a\r\n" + kBlock}),
    test::CaseName());

TEST_F(WorkFile, MadeLeavesCurrentTextClosedNamingIt) {
  SetUpFile("one\r\ntwo\fthree\r\n");
  ctx().StepCode = StepCodes::PrintNow;
  ASSERT_EQ(Prepare(), -1);
  EXPECT_FALSE(job().CurrentText.IsOpen());
  EXPECT_EQ(job().CurrentText.Name(), "Wq6Doc.Tmp");
  EXPECT_TRUE(ctx().WorkFileInUse);
  EXPECT_FALSE(ctx().DriveChosen);
  EXPECT_EQ(ctx().StepCode, StepCodes::PrintNow);
  EXPECT_EQ(rig_.ctx->Carry.LastChar, 'e');
  EXPECT_EQ(Trimmed(rig_.Row(10)), "");
  ExpectUserFileUntouched();

  // Read back through the name CurrentText keeps, then erased.
  ASSERT_EQ(job().CurrentText.Reset(*rig_.platform), IoCodes::Ok);
  std::string line;
  job().CurrentText.ReadLine(line, 250);
  EXPECT_EQ(line, "one");
  job().CurrentText.Close();
  EraseWorkFile(ctx());
  EXPECT_FALSE(ctx().WorkFileInUse);
  ExpectNoWorkFileAnywhere();
  ExpectUserFileUntouched();
}

// What the terminal shows while the file is copied: the message, though the
// step wipes it from the grid when the copy is made.
TEST_F(WorkFile, CreatingTheWorkFileIsSeenWhileItIsCopied) {
  SetUpFile("one\r\ntwo\fthree\r\n");
  ASSERT_EQ(Prepare(), -1);
  const ScreenGrid& seen = rig_.backend.PresentedGrid();
  std::string row10;
  for (int col = 1; col <= kScreenColumns; ++col)
    row10.push_back(static_cast<char>(seen.at(10, col).ch));
  EXPECT_EQ(Trimmed(row10), "Creating temporary work file");
  EXPECT_EQ(seen.at(10, 27).attr, 0x1E);
  EXPECT_EQ(Trimmed(rig_.Row(10)), "");
}

// A -1 left by an earlier stacked file whose work file was declined.
TEST_F(WorkFile, EarlierBackUpCodeDoesNotStopTheCopy) {
  SetUpFile("a\fb\r\n");
  ctx().StepCode = StepCodes::BackUp;
  ASSERT_EQ(Prepare(), -1);
  EXPECT_NE(ctx().StepCode, StepCodes::BackUp);
  EXPECT_TRUE(WorkFileIn(rig_.c.path()));
}

TEST_F(WorkFile, ErasedOnEveryWayOutOfTheProgram) {
  SetUpFile("a\fb\r\n");
  ASSERT_EQ(Prepare(), -1);
  ASSERT_TRUE(WorkFileIn(rig_.c.path()));
  EXPECT_EQ(rig_.Run([&] { Terminate(*rig_.platform, 0); }), 0);
  ExpectNoWorkFileAnywhere();
  ExpectUserFileUntouched();
}

// A UTF-8 file's work file holds its code page 437 text and is read back
// byte for byte.
TEST_F(WorkFile, Utf8FileIsCopiedAsItsCodePage437Text) {
  SetUpFile(
      "\xEF\xBB\xBF"
      "Caf\xC3\xA9\t\xE2\x80\x94\f\xE2\x80\x9Cna\xC3\xAFve\xE2\x80\x9D\r\n\xE2\x80\xA6\r\n",
      4);
  job().CurrentText.SetEncoding(TextEncoding::Utf8);
  ASSERT_EQ(job().CurrentText.Reset(*rig_.platform), IoCodes::Ok);
  ASSERT_EQ(Prepare(), -1);
  const std::string expected = "Caf\x82    -\r\n" + kBlock + "\"na\x8Bve\"\r\n...\r\n";
  auto made = WorkFileIn(rig_.c.path());
  ASSERT_TRUE(made);
  EXPECT_EQ(*made, expected);
  EXPECT_EQ(job().CurrentText.Encoding(), TextEncoding::Cp437) << "the work file is read as it is";
  ASSERT_EQ(job().CurrentText.Reset(*rig_.platform), IoCodes::Ok);
  std::string line;
  job().CurrentText.ReadLine(line, 250);
  EXPECT_EQ(line, "Caf\x82    -");
  job().CurrentText.Close();
  EraseWorkFile(ctx());
  ExpectNoWorkFileAnywhere();
  ExpectUserFileUntouched();
}

// ---- Room on the current drive ----

TEST_F(WorkFile, RoomEqualToTheNeedIsRefused) {
  SetUpFile("a\fb\r\n");
  SetFreeSpaceOverride(*rig_.platform, 3, Needed());
  PrepareUntilStuck();
  EXPECT_EQ(Trimmed(rig_.Row(9)), "Not enough room on disk to create work file.");
  EXPECT_EQ(Trimmed(rig_.Row(10)), "Create file on another drive? ([Y], N)");
  EXPECT_EQ(rig_.AttrAt(9, static_cast<int>(rig_.Row(9).find('N')) + 1), 0x1E);
  EXPECT_EQ(rig_.AttrAt(10, static_cast<int>(rig_.Row(10).find('C')) + 1), 0x1A);
  // The error buzz: ten rounds of 50, 60 and 70 Hz.
  int buzz = 0;
  for (const auto& t : rig_.backend.Tones()) buzz += t.hz == 50 || t.hz == 60 || t.hz == 70;
  EXPECT_EQ(buzz, 30);
  ExpectNoWorkFileAnywhere();
}

TEST_F(WorkFile, OneByteMoreThanTheNeedIsEnough) {
  SetUpFile("a\fb\r\n");
  SetFreeSpaceOverride(*rig_.platform, 3, Needed() + 1);
  ASSERT_EQ(Prepare(), -1);  // no key asked for
  EXPECT_TRUE(WorkFileIn(rig_.c.path()));
}

TEST_F(WorkFile, NAtTheRoomQuestionGivesUp) {
  SetUpFile("a\fb\r\n");
  SetFreeSpaceOverride(*rig_.platform, 3, Needed());
  rig_.backend.PushKeys("xqn");  // others ignored, lower case counts
  ASSERT_EQ(Prepare(), -1);
  EXPECT_EQ(ctx().StepCode, StepCodes::BackUp);
  EXPECT_FALSE(job().CurrentText.IsOpen());
  EXPECT_FALSE(ctx().WorkFileInUse);
  EXPECT_EQ(Trimmed(rig_.Row(9)) + Trimmed(rig_.Row(10)), "");
  EXPECT_EQ(rig_.backend.PendingEvents(), 0u);
  ExpectNoWorkFileAnywhere();
  ExpectUserFileUntouched();
}

// ---- The drive choice ----

TEST_F(WorkFile, DriveChoicePrompt) {
  SetUpFile("a\fb\r\n");
  SetFreeSpaceOverride(*rig_.platform, 3, 0);
  rig_.backend.PushKey(13);  // Enter is yes
  PrepareUntilStuck();
  EXPECT_EQ(rig_.Row(9, 15, 50), "Press A..F to select new drive for temporary file,");
  EXPECT_EQ(rig_.Row(10, 29, 21), "or press Esc to exit.");
  EXPECT_EQ(rig_.AttrAt(9, 15), 0x1E);
  EXPECT_EQ(rig_.AttrAt(9, 21), 0x1A);
  EXPECT_EQ(rig_.AttrAt(9, 26), 0x1E);
  EXPECT_EQ(rig_.AttrAt(10, 38), 0x1F);
  EXPECT_EQ(rig_.AttrAt(10, 42), 0x1E);
}

TEST_F(WorkFileMono, DriveChoicePromptEndsWithAFullStop) {
  SetUpFile("a\fb\r\n");
  SetFreeSpaceOverride(*rig_.platform, 3, 0);
  rig_.backend.PushKey('Y');
  PrepareUntilStuck();
  EXPECT_EQ(rig_.Row(9, 15, 50), "Press A..F to select new drive for temporary file.");
  EXPECT_EQ(rig_.AttrAt(9, 15), 0x17);
  EXPECT_EQ(rig_.AttrAt(9, 21), 0x1F);
  EXPECT_EQ(rig_.AttrAt(9, 26), 0x17);
  EXPECT_EQ(rig_.AttrAt(10, 29), 0x07);
  EXPECT_EQ(rig_.AttrAt(10, 38), 0x0F);
}

TEST_F(WorkFile, EscAtTheDriveChoiceGivesUpWithTheTextOpenAtItsStart) {
  SetUpFile("first\fline\r\n");
  SetFreeSpaceOverride(*rig_.platform, 3, 0);
  rig_.backend.PushKey('Y');
  rig_.backend.PushKeys("gz1");   // not drives
  rig_.backend.PushExtended(67);  // F9: its scan code is "C", yet no drive
  rig_.backend.PushKey(27);
  ASSERT_EQ(Prepare(), -1);
  EXPECT_EQ(ctx().StepCode, StepCodes::BackUp);
  EXPECT_FALSE(ctx().DriveChosen);
  EXPECT_FALSE(ctx().WorkFileInUse);
  ASSERT_TRUE(job().CurrentText.IsOpen());
  std::string line;
  job().CurrentText.ReadLine(line, 250);
  EXPECT_EQ(line, "first\fline");
  EXPECT_EQ(Trimmed(rig_.Row(9)) + Trimmed(rig_.Row(10)), "");
  ExpectNoWorkFileAnywhere();
}

TEST_F(WorkFile, MadeInTheChosenDrivesRoot) {
  SetUpFile("a\tb\r\n", 4);
  SetFreeSpaceOverride(*rig_.platform, 3, 0);
  rig_.backend.PushKeys("yd");
  ASSERT_EQ(Prepare(), -1);
  EXPECT_EQ(job().CurrentText.Name(), "D:\\Wq6Doc.Tmp");
  EXPECT_EQ(WorkFileIn(d_.path()), "a    b\r\n");
  EXPECT_FALSE(ctx().DriveChosen);
  EXPECT_EQ(std::distance(fs::directory_iterator(d_.path()), fs::directory_iterator()), 1)
      << "the probe is gone";
  EXPECT_FALSE(FindWorkFile(rig_.c.path()));
  ExpectUserFileUntouched();
}

TEST_F(WorkFile, DriveWithTooLittleRoomIsRefused) {
  SetUpFile("a\fb\r\n");
  SetFreeSpaceOverride(*rig_.platform, 3, 0);
  SetFreeSpaceOverride(*rig_.platform, 4, Needed());
  rig_.backend.PushKeys("yd");
  PrepareUntilStuck();
  EXPECT_EQ(rig_.Row(9, 25, 28), "Not enough space on drive D:");
  EXPECT_EQ(rig_.Row(10, 24, 30), "for work file.  Press any key.");
  EXPECT_EQ(rig_.AttrAt(9, 25), 0x1E);
  EXPECT_EQ(rig_.AttrAt(9, 51), 0x1A);
  EXPECT_EQ(rig_.AttrAt(9, 52), 0x1A);
  EXPECT_EQ(rig_.AttrAt(10, 24), 0x1E);
  ExpectNoWorkFileAnywhere();
}

TEST_F(WorkFile, AfterATooSmallDriveAnotherIsChosen) {
  SetUpFile("a\fb\r\n");
  SetFreeSpaceOverride(*rig_.platform, 3, 0);
  SetFreeSpaceOverride(*rig_.platform, 4, Needed());
  SetFreeSpaceOverride(*rig_.platform, 5, Needed() + 1);
  rig_.backend.PushKeys("yd e");
  ASSERT_EQ(Prepare(), -1);
  EXPECT_FALSE(FindWorkFile(d_.path()));
  EXPECT_TRUE(WorkFileIn(e_.path()));
  EXPECT_EQ(job().CurrentText.Name(), "E:\\Wq6Doc.Tmp");
}

struct MissingDriveCase {
  const char* name;
  char drive;
  bool mappedToMissingDirectory;
  bool color;
  std::string message;
  uint8_t attr;
};

class WorkFileMissingDrive : public ::testing::TestWithParam<MissingDriveCase> {};

TEST_P(WorkFileMissingDrive, SaysSoAndAsksAgain) {
  const MissingDriveCase& c = GetParam();
  TempDir gone;
  const fs::path missing = gone.path() / "not-there";
  RigOptions options{.color = c.color};
  if (c.mappedToMissingDirectory) options.drives.push_back({c.drive, missing});
  Rig rig(options);
  rig.c.Write("DOC.TXT", "a\fb\r\n");
  rig.ctx->CurrentJob.CurrentFileName = "C:\\DOC.TXT";
  rig.ctx->CurrentJob.CurrentText.Assign("C:\\DOC.TXT");
  SetFreeSpaceOverride(*rig.platform, 3, 0);
  rig.backend.PushKey('Y');
  rig.backend.PushKey(static_cast<uint8_t>(std::tolower(c.drive)));
  ASSERT_TRUE(rig.RunUntilKeyWait([&] { ApplyWorkFileStep(*rig.ctx, PrepareWorkFile(*rig.ctx)); }));
  EXPECT_EQ(Trimmed(rig.Row(9)), c.message);
  EXPECT_EQ(rig.AttrAt(9, static_cast<int>(rig.Row(9).find('D')) + 1), c.attr);
  EXPECT_EQ(rig.AttrAt(10, 8), c.color ? 0x14 : 0x00);
  EXPECT_FALSE(fs::exists(missing));

  // A key brings the choice back; Esc there gives up.
  Rig again(options);
  again.c.Write("DOC.TXT", "a\fb\r\n");
  again.ctx->CurrentJob.CurrentFileName = "C:\\DOC.TXT";
  again.ctx->CurrentJob.CurrentText.Assign("C:\\DOC.TXT");
  SetFreeSpaceOverride(*again.platform, 3, 0);
  again.backend.PushKey('Y');
  again.backend.PushKey(static_cast<uint8_t>(c.drive));
  again.backend.PushKey(' ');
  again.backend.PushKey(27);
  EXPECT_EQ(again.Run([&] { ApplyWorkFileStep(*again.ctx, PrepareWorkFile(*again.ctx)); }), -1);
  EXPECT_EQ(again.ctx->StepCode, StepCodes::BackUp);
  EXPECT_FALSE(FindWorkFile(again.c.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkFileMissingDrive,
    ::testing::Values(MissingDriveCase{"UnmappedF", 'F', false, true,
                                       "Drive does not exist.  Press any key.", 0x1E},
                      MissingDriveCase{"UnmappedFMono", 'F', false, false,
                                       "Drive does not exist.  Press any key", 0x0F},
                      MissingDriveCase{"UnmappedA", 'A', false, true,
                                       "Drive not ready.  Press any key.", 0x1E},
                      MissingDriveCase{"MissingDirectoryB", 'B', true, true,
                                       "Drive not ready.  Press any key.", 0x1E},
                      MissingDriveCase{"MissingDirectoryD", 'D', true, true,
                                       "Drive does not exist.  Press any key.", 0x1E}),
    test::CaseName());

// ---- A full disk while copying ----

// Drive D: is a small file system that is full, and C: has no room, so the
// work file goes to D: (after "Y" and "D") and the copy meets the kernel's
// own ENOSPC there.
class WorkFileOnFullDrive : public WorkFile {
 protected:
  void SendToFullDrive() {
    SetFreeSpaceOverride(*rig_.platform, 3, 0);
    rig_.backend.PushKeys("YD");
  }
};

class WorkFileDiskFull : public WorkFileOnFullDrive,
                         public ::testing::WithParamInterface<size_t> {};

TEST_P(WorkFileDiskFull, ErasesThePartialFileAndOffersAnotherDrive) {
  std::string text;
  while (text.size() < GetParam()) text += "line of text\tand a form feed\f here\r\n";
  SetUpFile(text, 4);
  test::FullDisk full(d_.path());
  if (!full.Ready()) GTEST_SKIP() << "mounting is not permitted";
  SendToFullDrive();
  rig_.backend.PushKey(' ');  // after "No more space on disk!"
  rig_.backend.PushKey('E');
  ASSERT_EQ(Prepare(), -1);

  EXPECT_FALSE(FindWorkFile(d_.path())) << "the partial file is erased";
  auto made = WorkFileIn(e_.path());
  ASSERT_TRUE(made);
  EXPECT_EQ(made->find('\f'), std::string::npos);
  EXPECT_EQ(made->find('\t'), std::string::npos);
  EXPECT_EQ(job().CurrentText.Name(), "E:\\Wq6Doc.Tmp");
  EXPECT_TRUE(ctx().WorkFileInUse);
  int tones600 = 0;
  for (const auto& t : rig_.backend.Tones()) tones600 += t.hz == 600;
  EXPECT_EQ(tones600, 5);
  ExpectUserFileUntouched();
}

// A small file fills the disk only when its last block is handed on at the
// close; a large one while it is written.
INSTANTIATE_TEST_SUITE_P(Sizes, WorkFileDiskFull, ::testing::Values(size_t{100}, size_t{600000}));

TEST_F(WorkFileOnFullDrive, DiskFullMessage) {
  SetUpFile("a\fb\r\n");
  test::FullDisk full(d_.path());
  if (!full.Ready()) GTEST_SKIP() << "mounting is not permitted";
  SendToFullDrive();
  PrepareUntilStuck();
  EXPECT_EQ(Trimmed(rig_.Row(9)), "No more space on disk!");
  EXPECT_EQ(Trimmed(rig_.Row(10)), "Press any key.");
  EXPECT_EQ(rig_.AttrAt(9, static_cast<int>(rig_.Row(9).find('N')) + 1), 0x1A);
  EXPECT_EQ(rig_.AttrAt(10, static_cast<int>(rig_.Row(10).find('P')) + 1), 0x1E);
  EXPECT_FALSE(ctx().WorkFileInUse);
  EXPECT_FALSE(FindWorkFile(d_.path()));
}

TEST_F(WorkFileOnFullDrive, EscAfterADiskFullGivesUp) {
  SetUpFile("a\fb\r\n");
  test::FullDisk full(d_.path());
  if (!full.Ready()) GTEST_SKIP() << "mounting is not permitted";
  SendToFullDrive();
  rig_.backend.PushKey(' ');
  rig_.backend.PushKey(27);
  ASSERT_EQ(Prepare(), -1);
  EXPECT_EQ(ctx().StepCode, StepCodes::BackUp);
  EXPECT_FALSE(ctx().WorkFileInUse);
  EXPECT_TRUE(job().CurrentText.IsOpen());
  ExpectNoWorkFileAnywhere();
  ExpectUserFileUntouched();
}

// ---- Other failures ----

TEST_F(WorkFile, FileGoneBeforeTheRoomTestSaysSoAndGivesUp) {
  SetUpFile("a\fb\r\n");
  fs::remove(userPath_);
  PrepareUntilStuck();
  EXPECT_EQ(Trimmed(rig_.Row(9)), "File cannot be opened. Press any key.");
}

TEST_F(WorkFile, FileGoneBeforeTheRoomTestMakesNoWorkFile) {
  SetUpFile("a\fb\r\n");
  fs::remove(userPath_);
  rig_.backend.PushKey(' ');
  ASSERT_EQ(Prepare(), -1);
  EXPECT_EQ(ctx().StepCode, StepCodes::BackUp);
  EXPECT_FALSE(ctx().WorkFileInUse);
  EXPECT_FALSE(ctx().DriveChosen);
  EXPECT_FALSE(job().CurrentText.IsOpen());
  ExpectNoWorkFileAnywhere();
}

// A file size limit makes every write past it fail with EFBIG: a write error
// that is not a full disk.
class WorkFileWriteError : public WorkFile {
 protected:
  void SetUp() override {
    std::string text;
    while (text.size() < 300000) text += "line of text\tand a form feed\f here\r\n";
    SetUpFile(text, 4);
    limit_.emplace(100000);
    ASSERT_TRUE(limit_->Ready());
  }
  void TearDown() override { limit_.reset(); }
  std::optional<test::FileSizeLimit> limit_;
};

TEST_F(WorkFileWriteError, SaysTheWorkFileCannotBeCreated) {
  PrepareUntilStuck();
  EXPECT_EQ(Trimmed(rig_.Row(9)), "Cannot create work file.");
  EXPECT_EQ(Trimmed(rig_.Row(10)), "Press any key.");
  EXPECT_FALSE(ctx().WorkFileInUse);
  ExpectNoWorkFileAnywhere();
}

TEST_F(WorkFileWriteError, ThePartialCopyIsNeverPrinted) {
  rig_.backend.PushKey(' ');  // after "Cannot create work file."
  rig_.backend.PushKey(27);   // Esc at the drive choice
  ASSERT_EQ(Prepare(), -1);
  EXPECT_EQ(ctx().StepCode, StepCodes::BackUp);
  EXPECT_FALSE(ctx().WorkFileInUse);
  EXPECT_TRUE(job().CurrentText.IsOpen()) << "the operator's file, at its start";
  EXPECT_EQ(job().CurrentText.Name(), "C:\\DOC.TXT");
  ExpectNoWorkFileAnywhere();
  ExpectUserFileUntouched();
}

// ---- Names the work file must not be made at ----

TEST_F(WorkFile, CannotCreateMessageThenTheDriveChoice) {
  SetUpFile("a\fb\r\n");
  rig_.c.Mkdir("Wq6Doc.Tmp");  // the name is taken by a directory
  PrepareUntilStuck();
  EXPECT_EQ(Trimmed(rig_.Row(9)), "Cannot create work file.");
  EXPECT_EQ(Trimmed(rig_.Row(10)), "Press any key.");
  EXPECT_EQ(rig_.AttrAt(9, static_cast<int>(rig_.Row(9).find('C')) + 1), 0x1A);
  EXPECT_EQ(rig_.AttrAt(10, static_cast<int>(rig_.Row(10).find('P')) + 1), 0x1E);
  EXPECT_FALSE(ctx().WorkFileInUse);
  EXPECT_TRUE(fs::is_directory(rig_.c.path() / "Wq6Doc.Tmp"));
}

TEST_F(WorkFile, NameTakenByADirectorySendsToAnotherDrive) {
  SetUpFile("a\fb\r\n");
  rig_.c.Mkdir("Wq6Doc.Tmp");
  rig_.backend.PushKeys(" e");
  ASSERT_EQ(Prepare(), -1);
  EXPECT_TRUE(fs::is_directory(rig_.c.path() / "Wq6Doc.Tmp"));
  EXPECT_EQ(WorkFileIn(e_.path()), "a\r\n" + kBlock + "b\r\n");
  EXPECT_EQ(job().CurrentText.Name(), "E:\\Wq6Doc.Tmp");
}

// A file of the work file's name that this run did not make (the operator's
// own wq6doc.tmp, or another run's work file) is never truncated nor erased:
// "Cannot create work file." and the drive choice.
TEST_F(WorkFile, ExistingFileAtTheNameIsLeftAndTheDriveChoiceFollows) {
  SetUpFile("a\fb\r\n");
  const fs::path theirs = rig_.c.Write("wq6doc.tmp", "another run's copy\r\n");
  rig_.backend.PushKeys(" d");
  ASSERT_EQ(Prepare(), -1);
  EXPECT_EQ(ReadAll(theirs), "another run's copy\r\n");
  EXPECT_EQ(WorkFileIn(d_.path()), "a\r\n" + kBlock + "b\r\n");
  EraseWorkFile(ctx());
  EXPECT_EQ(ReadAll(theirs), "another run's copy\r\n");
  EXPECT_FALSE(FindWorkFile(d_.path()));
}

// The probe of a drive whose root holds another run's work file leaves it;
// the copy cannot be made there, so the choice comes again.
TEST_F(WorkFile, ProbeLeavesAnotherRunsWorkFile) {
  SetUpFile("a\fb\r\n");
  SetFreeSpaceOverride(*rig_.platform, 3, 0);
  const fs::path theirs = d_.path() / "Wq6Doc.Tmp";
  {
    std::ofstream out(theirs, std::ios::binary);
    out << "another run's copy";
  }
  rig_.backend.PushKeys("yd e");
  ASSERT_EQ(Prepare(), -1);
  EXPECT_EQ(ReadAll(theirs), "another run's copy");
  EXPECT_EQ(WorkFileIn(e_.path()), "a\r\n" + kBlock + "b\r\n");
  EXPECT_EQ(job().CurrentText.Name(), "E:\\Wq6Doc.Tmp");
}

// Only the file this run made is erased: one put at the name since (the
// work file removed and another run's made there) stays.
TEST_F(WorkFile, EraseLeavesAFileMadeAtTheNameSince) {
  SetUpFile("a\fb\r\n");
  ASSERT_EQ(Prepare(), -1);
  const auto made = FindWorkFile(rig_.c.path());
  ASSERT_TRUE(made);
  fs::remove(*made);
  {
    std::ofstream out(*made, std::ios::binary);
    out << "another run's copy";
  }
  EraseWorkFile(ctx());
  EXPECT_FALSE(ctx().WorkFileInUse);
  EXPECT_EQ(ReadAll(*made), "another run's copy");
}

TEST_F(WorkFile, SymbolicLinkIsNotFollowed) {
  SetUpFile("a\fb\r\n");
  const fs::path victim = rig_.c.Write("VICTIM.TXT", "keep me\r\n");
  fs::create_symlink(victim, rig_.c.path() / "Wq6Doc.Tmp");
  rig_.backend.PushKeys(" ");
  rig_.backend.PushKey(27);
  ASSERT_EQ(Prepare(), -1);
  EXPECT_EQ(ctx().StepCode, StepCodes::BackUp);
  EXPECT_EQ(ReadAll(victim), "keep me\r\n");
  EXPECT_TRUE(fs::is_symlink(rig_.c.path() / "Wq6Doc.Tmp"));
  ExpectUserFileUntouched();
}

TEST_F(WorkFile, OperatorsOwnFileUnderTheWorkFileNameIsNeverWritten) {
  SetUpFile("mine\fmine\r\n", 8, "WQ6DOC.TMP");
  rig_.backend.PushKeys(" d");
  ASSERT_EQ(Prepare(), -1);
  ExpectUserFileUntouched();
  EXPECT_EQ(WorkFileIn(d_.path()), "mine\r\n" + kBlock + "mine\r\n");
  EXPECT_EQ(job().CurrentText.Name(), "D:\\Wq6Doc.Tmp");

  // Erasing the work file later leaves the operator's file in place.
  EraseWorkFile(ctx());
  EXPECT_FALSE(FindWorkFile(d_.path()));
  ExpectUserFileUntouched();
}

TEST_F(WorkFile, ProbeIsNeverMadeOverTheOperatorsFile) {
  userBytes_ = "theirs\fhere\r\n";
  userPath_ = d_.path() / "WQ6DOC.TMP";
  {
    std::ofstream out(userPath_, std::ios::binary);
    out << userBytes_;
  }
  job().CurrentFileName = "D:\\WQ6DOC.TMP";
  job().CurrentText.Assign(job().CurrentFileName);
  job().TabSize = 8;
  SetFreeSpaceOverride(*rig_.platform, 3, 0);
  SetFreeSpaceOverride(*rig_.platform, 4, int64_t{1} << 30);
  SetFreeSpaceOverride(*rig_.platform, 5, int64_t{1} << 30);
  rig_.backend.PushKeys("yd e");
  ASSERT_EQ(Prepare(), -1);
  ExpectUserFileUntouched();
  EXPECT_EQ(WorkFileIn(e_.path()), "theirs\r\n" + kBlock + "here\r\n");
}

}  // namespace
}  // namespace quillet
