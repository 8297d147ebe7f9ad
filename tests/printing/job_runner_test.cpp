// The job runner: two stacked files printed one after the other, checked as
// the whole byte stream the printer receives, with the file line and the
// ways a file can end early.
#include "printing/job_runner.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/files/disk.h"
#include "support/rig.h"

namespace quillet {
namespace {

using test::Rig;
using test::RigOptions;

const std::string kEpsonReset = "\x1B\x40";
const std::string kToshibaReset = "\x1B\x1A\x49";
const std::string kEpsonMash = std::string("\x1B\x33\x12\x0F\x1B\x4D\x1B\x53\x00", 9);

struct SlotSpec {
  std::string name;      // file name in C:\ ("A.TXT")
  std::string contents;  // written as given
  char style = '0';
  char mash = 'N';
  char pageNumbers = 'N';
  int tabSize = 8;
  int padSize = 0;
  int embeddedFormFeeds = 0;
  TextEncoding encoding = TextEncoding::Cp437;
};

class JobRunnerTest : public ::testing::Test {
 protected:
  explicit JobRunnerTest(RigOptions options = {}) : rig(std::move(options)) {}

  Context& ctx() { return *rig.ctx; }

  void Stack(int n, const SlotSpec& spec) {
    rig.c.Write(spec.name, spec.contents);
    PrintSettings& s = ctx().Slots[n];
    s.Path = "C:\\" + spec.name;
    s.ShortName = spec.name;
    s.TabSize = spec.tabSize;
    s.PadSize = spec.padSize;
    s.ProgressStep = 1;
    s.EmbeddedFormFeeds = spec.embeddedFormFeeds;
    s.MashText = spec.mash;
    s.PageNumbers = spec.pageNumbers;
    s.Style = spec.style;
    s.Encoding = spec.encoding;
    ctx().StackIndex = 2;
  }

  std::string Run() {
    EXPECT_EQ(rig.Run([&] { RunPrintJob(ctx()); }), -1);
    return rig.Printed();
  }

  bool HostFileExists(const std::string& name) {
    for (const auto& entry : std::filesystem::directory_iterator(rig.c.path())) {
      std::string found = entry.path().filename().string();
      if (found.size() != name.size()) continue;
      bool same = true;
      for (size_t i = 0; i < name.size(); ++i)
        same = same && std::toupper(static_cast<unsigned char>(found[i])) ==
                           std::toupper(static_cast<unsigned char>(name[i]));
      if (same) return true;
    }
    return false;
  }

  std::string HostFile(const std::string& name) {
    std::ifstream in(rig.c.path() / name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

  Rig rig;
};

TEST_F(JobRunnerTest, EpsonSendsEachStyleBeforeItsFileAndResetsAtTheEnd) {
  Stack(1, {.name = "A.TXT", .contents = "a\tb\r\n", .style = '1', .tabSize = 4, .padSize = 2});
  Stack(2, {.name = "B.TXT", .contents = "B\r\n", .style = '3'});

  // The first file's own tab size and pad reach the print path.
  EXPECT_EQ(Run(), kEpsonReset + "\x1B\x4D\x1B\x78\x01" + "  a    b\r\n\f" + kEpsonReset +
                       "\x1B\x0F" + "B\r\n\f" + kEpsonReset);
  EXPECT_EQ(ctx().CurrentJob.FileIndex, 2);
  EXPECT_EQ(ctx().CurrentJob.Style, '3');
}

TEST_F(JobRunnerTest, WithoutPrinterModesNoSetUpAndNoResetAreSent) {
  ctx().PrinterModesEnabled = false;
  Stack(1, {.name = "A.TXT", .contents = "A\r\n", .style = '1'});
  Stack(2, {.name = "B.TXT", .contents = "B\r\n", .style = '3'});

  EXPECT_EQ(Run(), "A\r\n\fB\r\n\f");
}

TEST_F(JobRunnerTest, ToshibaDefaultStyleGetsTheResetTwiceBeforeEachFileAndOnceAfter) {
  ctx().ToshibaMode = true;
  Stack(1, {.name = "A.TXT", .contents = "A\r\n"});
  Stack(2, {.name = "B.TXT", .contents = "B\r\n"});

  EXPECT_EQ(Run(), kToshibaReset + kToshibaReset + "A\r\n\f" + kToshibaReset + kToshibaReset +
                       "B\r\n\f" + kToshibaReset);
}

TEST_F(JobRunnerTest, PrinterNotReadyAtTheStartIsAskedBeforeAnythingIsSent) {
  Stack(1, {.name = "A.TXT", .contents = "A\r\n", .style = '1'});
  Stack(2, {.name = "B.TXT", .contents = "B\r\n"});
  rig.printer->states = {PrinterStates::Off};
  rig.backend.PushKey(27);  // leave the program at the not-ready prompt

  EXPECT_EQ(rig.Run([&] { RunPrintJob(ctx()); }), 0);
  EXPECT_EQ(rig.Printed(), "");
  EXPECT_NE(rig.Row(9).find("Printer not on or not ready."), std::string::npos);
}

TEST_F(JobRunnerTest, SpaceAtTheNotReadyPromptPrintsTheJobAnyway) {
  Stack(1, {.name = "A.TXT", .contents = "A\r\n"});
  Stack(2, {.name = "B.TXT", .contents = "B\r\n"});
  rig.printer->states = {PrinterStates::OutOfPaper, PrinterStates::Ready};
  rig.backend.PushKey(' ');

  EXPECT_EQ(Run(), kEpsonReset + kEpsonReset + "A\r\n\f" + kEpsonReset + kEpsonReset + "B\r\n\f" +
                       kEpsonReset);
  EXPECT_EQ(rig.backend.PendingEvents(), 0u);
}

TEST_F(JobRunnerTest, PathFollowsMashThenNumbersThenOwnPageBreaks) {
  // Numbered and as-is both asked for: the numbered path wins.
  Stack(1, {.name = "A.TXT", .contents = "A\r\n", .pageNumbers = 'Y', .embeddedFormFeeds = 1});
  // The file's own page breaks without numbers: the form feed goes out as it
  // stands and ends the file.
  Stack(2, {.name = "B.TXT", .contents = "B\fC\r\n", .embeddedFormFeeds = 1});

  std::string page = "A\r\n";
  for (int i = 0; i < 61; ++i) page += "\r\n";
  page += std::string(34, ' ') + "Page 1\r\n\f";
  EXPECT_EQ(Run(), kEpsonReset + kEpsonReset + page + kEpsonReset + kEpsonReset + "B\fC\r\n\f" +
                       kEpsonReset);
}

TEST_F(JobRunnerTest, ShowsEachFileOnTheFileLine) {
  Stack(1, {.name = "LONGER.TXT", .contents = "A\r\n"});
  Stack(2, {.name = "B.TXT", .contents = "B\r\n"});
  Run();

  // The longer first name is wiped before the second is written.
  EXPECT_EQ(rig.Row(13, 12, 65), "C:\\B.TXT" + std::string(57, ' '));
  for (int col = 12; col < 20; ++col) EXPECT_EQ(rig.AttrAt(13, col), 0x1E) << col;
  for (int col = 20; col <= 76; ++col) EXPECT_EQ(rig.AttrAt(13, col), 0x11) << col;
  EXPECT_NE(rig.Row(9).find("Printing file 2 of 2"), std::string::npos);
}

class JobRunnerMonoTest : public JobRunnerTest {
 protected:
  JobRunnerMonoTest() : JobRunnerTest(RigOptions{.color = false}) {}
};

TEST_F(JobRunnerMonoTest, ShowsTheFileLineInMonochrome) {
  Stack(1, {.name = "A.TXT", .contents = "A\r\n"});
  Stack(2, {.name = "B.TXT", .contents = "B\r\n"});
  Run();

  EXPECT_EQ(rig.Row(13, 12, 8), "C:\\B.TXT");
  for (int col = 12; col < 20; ++col) EXPECT_EQ(rig.AttrAt(13, col), 0x0F) << col;
  for (int col = 20; col <= 76; ++col) EXPECT_EQ(rig.AttrAt(13, col), 0x00) << col;
}

TEST_F(JobRunnerTest, FirstFileQuitThroughEscThenTheSecondFollowsAtOnce) {
  std::string first;
  for (int i = 10; i < 60; ++i) first += "L" + std::to_string(i) + "\r\n";  // 50 lines of 5 bytes
  Stack(1, {.name = "A.TXT", .contents = first, .style = '1'});
  Stack(2, {.name = "B.TXT", .contents = "B\r\n", .style = '3'});

  const std::string setUp1 = kEpsonReset + "\x1B\x4D\x1B\x78\x01";
  const std::string tail = kEpsonReset + "\x1B\x0F" + "B\r\n\f" + kEpsonReset;
  // Esc once ten lines are out; Y quits the file, N stays in the program.
  rig.backend.HoldUntilBytes(static_cast<int64_t>(setUp1.size()) + 10 * 5);
  rig.backend.PushKey(27);
  rig.backend.PushKeys("YN");

  const std::string printed = Run();
  ASSERT_GE(printed.size(), setUp1.size() + tail.size());
  EXPECT_EQ(printed.substr(0, setUp1.size()), setUp1);
  EXPECT_EQ(printed.substr(printed.size() - tail.size()), tail);
  // Between them: whole lines of the first file, cut short, and the form
  // feed that ejects its sheet.
  const std::string middle =
      printed.substr(setUp1.size(), printed.size() - setUp1.size() - tail.size());
  ASSERT_FALSE(middle.empty());
  EXPECT_EQ(middle.back(), '\f');
  const size_t lines = (middle.size() - 1) / 5;
  EXPECT_GE(lines, 10u);
  EXPECT_LT(lines, 50u);
  EXPECT_EQ(middle, first.substr(0, lines * 5) + "\f");
  EXPECT_EQ(rig.backend.PendingEvents(), 0u);
  EXPECT_FALSE(ctx().CurrentJob.QuitFile);
}

std::string MashedSheet(const std::string& line) {
  std::string sheet =
      std::string(31, ' ') + "( Column 1 )" + std::string(68, ' ') + "( Column 2 )\r\n";
  sheet += "\r\n\r\n";
  std::string left = line + std::string(89, ' ');
  sheet += left.substr(0, 78) + " |  \r\n";
  return sheet + "\f";
}

TEST_F(JobRunnerTest, TwoMashedFilesTheFirstThroughAWorkFile) {
  SetFreeSpaceOverride(*rig.platform, 3, int64_t{1} << 30);
  // Tab size 4 needs the work file; the second, tab size 8, is read as it is
  // and its tab stops in its own column.
  Stack(1, {.name = "A.TXT", .contents = "a\tb\r\n", .mash = 'Y', .tabSize = 4});
  Stack(2, {.name = "B.TXT", .contents = "c\td\r\n", .mash = 'Y'});

  const std::string probe(1, '\0');
  EXPECT_EQ(Run(), kEpsonReset + kEpsonReset + probe + kEpsonMash + MashedSheet("a    b") +
                       kEpsonReset + kEpsonReset + kEpsonReset + probe + kEpsonMash +
                       MashedSheet("c       d") + kEpsonReset + kEpsonReset);
  EXPECT_FALSE(HostFileExists("Wq6Doc.Tmp"));
  EXPECT_FALSE(ctx().WorkFileInUse);
  EXPECT_EQ(HostFile("A.TXT"), "a\tb\r\n");
  EXPECT_EQ(HostFile("B.TXT"), "c\td\r\n");
}

TEST_F(JobRunnerTest, DeclinedWorkFileSkipsThatFileAndTheNextStartsAfresh) {
  SetFreeSpaceOverride(*rig.platform, 3, 100);  // too little room for the work file
  Stack(1, {.name = "A.TXT", .contents = "a\tb\r\n", .mash = 'Y', .tabSize = 4});
  Stack(2, {.name = "B.TXT", .contents = "B\r\n"});
  rig.backend.PushKey('N');  // "Create file on another drive? ([Y], N)"

  EXPECT_EQ(Run(), kEpsonReset + kEpsonReset + kEpsonReset + kEpsonReset + "B\r\n\f" + kEpsonReset);
  EXPECT_EQ(ctx().StepCode, StepCodes::GoOn);
  EXPECT_EQ(HostFile("A.TXT"), "a\tb\r\n");
}

TEST_F(JobRunnerTest, FileGoneSinceItWasChosenIsPassedOver) {
  Stack(2, {.name = "B.TXT", .contents = "B\r\n"});
  ctx().Slots[1] = ctx().Slots[2];
  ctx().Slots[1].Path = "C:\\GONE.TXT";
  rig.Keys("x");  // for "File cannot be opened. Press any key."

  EXPECT_EQ(Run(), kEpsonReset + kEpsonReset + kEpsonReset + kEpsonReset + "B\r\n\f" + kEpsonReset);
  EXPECT_EQ(rig.backend.PendingEvents(), 0u);
  EXPECT_EQ(ctx().FilesFailed, 1) << "the run ends with exit status 1";
}

// Each stacked file is read as the text check decided for it: the same
// bytes print as é from a UTF-8 file and as the two box characters they are
// in a code page 437 file.
TEST_F(JobRunnerTest, EachStackedFileKeepsItsOwnEncoding) {
  const std::string bytes = "Caf\xC3\xA9 \xE2\x80\x94\r\n";
  Stack(1, {.name = "A.TXT", .contents = bytes, .encoding = TextEncoding::Utf8});
  Stack(2, {.name = "B.TXT", .contents = bytes});
  EXPECT_EQ(Run(), kEpsonReset + kEpsonReset + "Caf\x82 -\r\n\f" + kEpsonReset + kEpsonReset +
                       bytes + "\f" + kEpsonReset);
  EXPECT_EQ(rig.Row(13, 72, 5), "     ") << "the code page 437 file is not marked";
}

TEST_F(JobRunnerTest, FileLineMarksAUtf8FileWhileItPrints) {
  Stack(1, {.name = "A.TXT", .contents = "A\r\n"});
  Stack(2, {.name = "B.TXT", .contents = "\xC3\xA9\r\n", .encoding = TextEncoding::Utf8});
  EXPECT_EQ(Run(), kEpsonReset + kEpsonReset + "A\r\n\f" + kEpsonReset + kEpsonReset +
                       "\x82\r\n\f" + kEpsonReset);
  EXPECT_EQ(rig.Row(13, 12, 65), "C:\\B.TXT" + std::string(52, ' ') + "UTF-8");
  for (int col = 72; col <= 76; ++col) EXPECT_EQ(rig.AttrAt(13, col), 0x1E) << col;
}

TEST_F(JobRunnerTest, TwoMashedUtf8FilesWithAndWithoutTheWorkFile) {
  SetFreeSpaceOverride(*rig.platform, 3, int64_t{1} << 30);
  const std::string a = "\xC3\xA9\t\xE2\x80\xA6\r\n", b = "\xE2\x80\x9C\xC3\xBC\xE2\x80\x9D\r\n";
  Stack(
      1,
      {.name = "A.TXT", .contents = a, .mash = 'Y', .tabSize = 4, .encoding = TextEncoding::Utf8});
  Stack(2, {.name = "B.TXT", .contents = b, .mash = 'Y', .encoding = TextEncoding::Utf8});

  const std::string probe(1, '\0');
  EXPECT_EQ(Run(), kEpsonReset + kEpsonReset + probe + kEpsonMash + MashedSheet("\x82    ...") +
                       kEpsonReset + kEpsonReset + kEpsonReset + probe + kEpsonMash +
                       MashedSheet("\"\x81\"") + kEpsonReset + kEpsonReset);
  EXPECT_FALSE(HostFileExists("Wq6Doc.Tmp"));
  EXPECT_EQ(HostFile("A.TXT"), a);
  EXPECT_EQ(HostFile("B.TXT"), b);
}

}  // namespace
}  // namespace quillet
