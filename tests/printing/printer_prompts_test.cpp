// The printer prompts and the Esc dialogue: tones, which keys they take and
// what follows, and that every exit gives the user's screen back with code 0
// (what each prompt shows is in the whole-screen pictures).
#include "printing/printer_prompts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/case_name.h"
#include "support/rig.h"

namespace quillet {
namespace {

using test::PrintTo;

using test::Rig;
using test::RigOptions;
using Tone = HeadlessBackend::ToneRecord;

// Plain pairs of start time in ms and frequency can be compared with a literal list and are
// printed readably by gtest. A frequency of 0 marks the end of a sound.
std::vector<std::pair<int64_t, int>> Tones(const Rig& rig) {
  std::vector<std::pair<int64_t, int>> out;
  for (const Tone& t : rig.backend.Tones()) out.emplace_back(t.atMs, t.hz);
  return out;
}

// The user's screen in slot 1, then a main screen drawn over it.
ScreenGrid SaveUserScreen(Rig& rig) {
  Platform& p = *rig.platform;
  WriteAt(p, 1, 1, 0x07, "C:\\> quillet");
  // Slot 1 and the expected grid must both be taken before the fill. The fill then makes the
  // screen differ from them, so an exit that forgets to restore slot 1 fails the comparison.
  SaveScreen(p, 1);
  ScreenGrid user = Grid(p);
  FillBlock(p, 1, 1, 25, 80, 0x11, ' ');
  return user;
}

// A user's file open as CurrentText.
void OpenUserFile(Rig& rig, const std::string& name = "A.TXT") {
  rig.c.Write(name, "text\r\n");
  rig.ctx->CurrentJob.CurrentText.Assign(name);
  // A failed ASSERT leaves just this helper, not the calling test, and it needs a void return
  // type. The file has to be written before Reset can open it.
  ASSERT_EQ(rig.ctx->CurrentJob.CurrentText.Reset(*rig.platform), IoCodes::Ok);
}

// A work file made by this run, open as CurrentText and registered as the
// run's temporary file.
void OpenWorkFile(Rig& rig) {
  TextOutput made;
  ASSERT_EQ(made.Create(*rig.platform, "WQ6DOC.TMP"), IoCodes::Ok);
  ASSERT_EQ(made.Write("text\r\n"), IoCodes::Ok);
  ASSERT_EQ(made.Close(), IoCodes::Ok);
  // The id, the registration and WorkFileInUse together mark the file as the run's own.
  // OpenUserFile sets none of them, and the tests that use it expect the file to survive.
  rig.ctx->WorkFileId = made.Id();
  rig.ctx->CurrentJob.CurrentText.Assign("WQ6DOC.TMP");
  ASSERT_EQ(rig.ctx->CurrentJob.CurrentText.Reset(*rig.platform), IoCodes::Ok);
  RegisterTemporaryFile(*rig.platform, "WQ6DOC.TMP");
  rig.ctx->WorkFileInUse = true;
}

// ---- What the three printer prompts share ------------------------------------

// A prompt with the printer as it brings the prompt up.
struct PromptCase {
  const char* name;
  // A plain function pointer is enough because these three take just the Context. PrinterOffExit
  // also needs a PrintKind and has its own table further down.
  void (*run)(Context&);
  PrinterStates state;  // PrinterState's answer
  IoCodes write;        // the probe's test byte
  std::vector<std::pair<int64_t, int>>
      tones;            // with the message (the message itself is in the whole-screen pictures)
  std::string escKeys;  // keys that end in Esc; the keys before it are ignored
};

// The first two prompts are brought up by the reported state while writes succeed; PrinterProbe is
// brought up by the failing write while the state says Ready. Its tones are six of 100 ms,
// alternating 700 and 550 Hz, with silence from 600 ms.
const PromptCase kPromptCases[] = {
    {"CheckPrinterOn",
     CheckPrinterOn,
     PrinterStates::Off,
     IoCodes::Ok,
     {{0, 400}, {50, 0}},
     "y{Esc}"},
    {"JobReadyPrompt",
     JobReadyPrompt,
     PrinterStates::OutOfPaper,
     IoCodes::Ok,
     {{0, 500}, {50, 0}},
     "{Esc}"},
    {"PrinterProbe",
     PrinterProbe,
     PrinterStates::Ready,
     IoCodes::OtherFault,
     {{0, 700}, {100, 550}, {200, 700}, {300, 550}, {400, 700}, {500, 550}, {600, 0}},
     "{Esc}"},
};

class PrinterPromptTest : public testing::TestWithParam<PromptCase> {
 protected:
  // Each test gets a new fixture, so the printer's answers are set on a fresh rig before the body
  // runs the prompt.
  void SetUp() override {
    rig.printer->states = {GetParam().state};
    rig.printer->writeResults = {GetParam().write};
  }
  Rig rig;
};

// No key is queued, so the run stops at the prompt's first wait. The true result shows that the
// prompt did ask and did not simply return.
TEST_P(PrinterPromptTest, TonesWithTheMessage) {
  EXPECT_TRUE(rig.RunUntilKeyWait([&] { GetParam().run(*rig.ctx); }));
  EXPECT_EQ(Tones(rig), GetParam().tones);
}

// The screen is saved before the file is opened and the keys are queued. Run gives the exit code,
// 0 here; a function that returns normally gives -1, as the QuitOrExitPrompt cases show. Nothing
// may be printed on this way out, not even a form feed.
TEST_P(PrinterPromptTest, EscRestoresTheUsersScreenAndEnds) {
  ScreenGrid user = SaveUserScreen(rig);
  OpenUserFile(rig);
  rig.Keys(GetParam().escKeys);
  EXPECT_EQ(rig.Run([&] { GetParam().run(*rig.ctx); }), 0);
  EXPECT_EQ(Grid(*rig.platform), user);
  EXPECT_FALSE(rig.ctx->CurrentJob.CurrentText.IsOpen());
  EXPECT_TRUE(std::filesystem::exists(rig.c.path() / "A.TXT")) << "the user's file is never erased";
  EXPECT_EQ(rig.Printed(), "");
}

INSTANTIATE_TEST_SUITE_P(Prompts, PrinterPromptTest, testing::ValuesIn(kPromptCases),
                         test::CaseName());

// ---- CheckPrinterOn -------------------------------------------------------

TEST(CheckPrinterOnTest, OnlyAnOffPrinterStopsIt) {
  // Out of paper, busy and I/O error pass here without a prompt; JobReadyPrompt is the one that
  // stops for them. A new rig for each state starts the query count at 0, so one query per call
  // can be checked.
  for (PrinterStates state : {PrinterStates::Ready, PrinterStates::OutOfPaper, PrinterStates::Busy,
                              PrinterStates::IoError}) {
    Rig rig;
    rig.printer->states = {state};
    CheckPrinterOn(*rig.ctx);
    EXPECT_TRUE(rig.backend.Tones().empty()) << static_cast<int>(state);
    EXPECT_EQ(rig.Row(15, 49, 28), std::string(28, ' ')) << static_cast<int>(state);
    EXPECT_EQ(rig.printer->stateQueries, 1) << static_cast<int>(state);
  }
}

// The first query finds Off and sounds at 0. 'x' and the extended key cause no query; the first
// Enter finds Off again and sounds at 50, and the second finds Ready and returns. That makes three
// queries for two Enters. Waiting for a key takes no clock time, so the second tone starts right
// where the first ended.
TEST(CheckPrinterOnTest, EnterAsksAgainOtherKeysAreIgnored) {
  Rig rig;
  rig.printer->states = {PrinterStates::Off, PrinterStates::Off, PrinterStates::Ready};
  rig.backend.PushKeys("x");
  rig.backend.PushExtended(59);
  rig.backend.PushKeys("\r\r");
  CheckPrinterOn(*rig.ctx);
  EXPECT_EQ(rig.backend.PendingEvents(), 0u);
  EXPECT_EQ(rig.printer->stateQueries, 3);
  EXPECT_EQ(Tones(rig),
            (std::vector<std::pair<int64_t, int>>{{0, 400}, {50, 0}, {50, 400}, {100, 0}}));
}

// ---- JobReadyPrompt ---------------------------------------------------------

TEST(JobReadyPromptTest, ReadyPrinterGetsNoPrompt) {
  Rig rig;
  JobReadyPrompt(*rig.ctx);
  EXPECT_TRUE(rig.backend.Tones().empty());
  EXPECT_TRUE(GetCursorState(*rig.platform).hidden);
  EXPECT_EQ(rig.Row(9, 8, 67), std::string(67, ' '));
  EXPECT_EQ(rig.AttrAt(9, 8), 0x11);
  EXPECT_EQ(rig.AttrAt(10, 74), 0x11);
  EXPECT_EQ(rig.AttrAt(15, 49), 0x11);
}

// Busy brings up the prompt, 'q' is ignored, the first Enter meets IoError and the second meets
// Ready. Two prompts with a tone and its end each make the 4 records.
TEST(JobReadyPromptTest, EnterTestsAgainUntilReady) {
  Rig rig;
  rig.printer->states = {PrinterStates::Busy, PrinterStates::IoError, PrinterStates::Ready};
  rig.backend.PushKeys("q\r\r");
  JobReadyPrompt(*rig.ctx);
  EXPECT_EQ(rig.backend.PendingEvents(), 0u);
  EXPECT_EQ(rig.printer->stateQueries, 3);
  EXPECT_EQ(rig.backend.Tones().size(), 4u);
  EXPECT_EQ(rig.Row(9, 8, 67), std::string(67, ' '));
  EXPECT_EQ(rig.Row(10, 8, 67), std::string(67, ' '));
}

// The single query shows that space goes on without asking the printer again, even though it still
// reports Off. The message must be wiped all the same.
TEST(JobReadyPromptTest, SpacePrintsAnyway) {
  Rig rig;
  rig.printer->states = {PrinterStates::Off};
  rig.backend.PushKeys(" ");
  JobReadyPrompt(*rig.ctx);
  EXPECT_EQ(rig.printer->stateQueries, 1);
  EXPECT_EQ(rig.Row(9, 8, 67), std::string(67, ' '));
  EXPECT_EQ(rig.AttrAt(10, 23), 0x11);
}

// ---- PrinterProbe -----------------------------------------------------------

TEST(PrinterProbeTest, ATestByteThatGoesOutIsEnough) {
  Rig rig;
  PrinterProbe(*rig.ctx);
  EXPECT_EQ(rig.Printed(), std::string(1, '\0'));
  EXPECT_TRUE(rig.backend.Tones().empty());
}

// The first write and the retry after 'a' fail, and the retry after Enter succeeds: three calls.
// Failed writes leave nothing in the printed text, so one zero byte remains. Each of the two
// prompts adds 7 tone records, giving 14.
TEST(PrinterProbeTest, AnyOtherKeyTriesTheTestByteAgain) {
  Rig rig;
  rig.printer->writeResults = {IoCodes::OtherFault, IoCodes::OtherFault, IoCodes::Ok};
  rig.backend.PushKeys("a\r");
  PrinterProbe(*rig.ctx);
  EXPECT_EQ(rig.backend.PendingEvents(), 0u);
  EXPECT_EQ(rig.printer->writeCalls, 3);
  EXPECT_EQ(rig.Printed(), std::string(1, '\0'));
  EXPECT_EQ(rig.backend.Tones().size(), 14u);
}

TEST(PrinterProbeTest, SpaceGoesOnWithoutAnotherTry) {
  Rig rig;
  // The second failure is there to be left unused: another try would raise writeCalls to 2 and
  // bring the prompt up again.
  rig.printer->writeResults = {IoCodes::OtherFault, IoCodes::OtherFault};
  rig.backend.PushKeys(" ");
  PrinterProbe(*rig.ctx);
  EXPECT_EQ(rig.printer->writeCalls, 1);
  EXPECT_EQ(rig.Row(9, 8, 67), std::string(67, ' '));
  EXPECT_EQ(rig.Row(10, 8, 67), std::string(67, ' '));
}

// The user's own file is kept (the prompts' shared table); a work file goes.
TEST(PrinterProbeTest, EscErasesTheWorkFile) {
  Rig rig;
  ScreenGrid user = SaveUserScreen(rig);
  OpenWorkFile(rig);
  rig.printer->writeResults = {IoCodes::OtherFault};
  rig.Keys("{Esc}");
  EXPECT_EQ(rig.Run([&] { PrinterProbe(*rig.ctx); }), 0);
  EXPECT_EQ(Grid(*rig.platform), user);
  EXPECT_FALSE(std::filesystem::exists(rig.c.path() / "WQ6DOC.TMP"));
  EXPECT_FALSE(rig.ctx->WorkFileInUse);
}

// ---- PrinterOffExit ---------------------------------------------------------

TEST(PrinterOffExitTest, MessageAndTones) {
  for (bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "monochrome");
    Rig rig(RigOptions{.color = colour});
    EXPECT_TRUE(rig.RunUntilKeyWait([&] { PrinterOffExit(*rig.ctx, PrintKind::SingleColumn); }));
    // The 23 characters of the message take columns 52 to 74. Column 51 is padding, so it must
    // keep the background attribute and not the message's.
    EXPECT_EQ(rig.Row(15, 49, 28), "   Printer was turned off!  ");
    // These are 0x1E and 0x0F with the top bit added, the blink bit of a PC text attribute.
    EXPECT_EQ(rig.AttrAt(15, 52), colour ? 0x9E : 0x8F);
    EXPECT_EQ(rig.AttrAt(15, 74), colour ? 0x9E : 0x8F);
    EXPECT_EQ(rig.AttrAt(15, 51), colour ? 0x11 : 0x00);
    EXPECT_EQ(rig.Row(16, 49, 28), "    Press any key to exit   ");
    EXPECT_EQ(rig.AttrAt(16, 53), colour ? 0x1F : 0x0F);
    std::vector<std::pair<int64_t, int>> tones;
    // Five tones of 75 ms, each followed by 75 ms of silence, start at 0, 150, 300, 450 and 600.
    // The last one ends at 675, yet the clock must read 750: the final silence is waited out
    // before the key is asked for.
    for (int i = 0; i < 5; ++i) {
      tones.emplace_back(i * 150, 600);
      tones.emplace_back(i * 150 + 75, 0);
    }
    EXPECT_EQ(Tones(rig), tones);
    EXPECT_EQ(rig.backend.Clock(), 750);
  }
}

struct OffExitCase {
  const char* name;
  PrintKind kind;
  bool workFile;
  uint8_t lastChar;
  std::string printed;
};

class PrinterOffExitTest : public testing::TestWithParam<OffExitCase> {};

// Any key ends the program here with code 1, unlike Esc at the three prompts above, which gives 0.
// The user's screen must come back and the text file must be closed in either case.
TEST_P(PrinterOffExitTest, AnyKeyEndsTheProgram) {
  const OffExitCase& c = GetParam();
  Rig rig;
  ScreenGrid user = SaveUserScreen(rig);
  if (c.workFile)
    OpenWorkFile(rig);
  else
    OpenUserFile(rig);
  // The last character sent decides whether a single-column print still owes a form feed: after
  // 'a' one goes out, after 0x0C the page has already been ejected and none does. The mashed cases
  // send nothing even after 'a'.
  rig.ctx->Carry.LastChar = c.lastChar;
  rig.backend.PushKeys("k");
  EXPECT_EQ(rig.Run([&] { PrinterOffExit(*rig.ctx, c.kind); }), 1) << "a print given up";
  EXPECT_EQ(rig.Printed(), c.printed);
  EXPECT_EQ(Grid(*rig.platform), user);
  EXPECT_FALSE(rig.ctx->CurrentJob.CurrentText.IsOpen());
  // The file must be gone just when it is a work file and the print is not single-column. In the
  // table that is MashedWorkFile; MashedUserFile has the same kind but keeps its file.
  EXPECT_EQ(std::filesystem::exists(rig.c.path() / (c.workFile ? "WQ6DOC.TMP" : "A.TXT")),
            !c.workFile || c.kind == PrintKind::SingleColumn);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrinterOffExitTest,
    testing::Values(OffExitCase{"SingleFormFeed", PrintKind::SingleColumn, false, 'a', "\x0C"},
                    OffExitCase{"SingleAfterFormFeed", PrintKind::SingleColumn, false, 0x0C, ""},
                    OffExitCase{"MashedWorkFile", PrintKind::Mashed, true, 'a', ""},
                    OffExitCase{"MashedUserFile", PrintKind::Mashed, false, 'a', ""}),
    test::CaseName());

// ---- QuitOrExitPrompt -------------------------------------------------------

TEST(QuitOrExitPromptTest, OneFileGoesStraightToTheExitQuestion) {
  for (bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "monochrome");
    Rig rig(RigOptions{.color = colour});
    EXPECT_TRUE(rig.RunUntilKeyWait([&] { QuitOrExitPrompt(*rig.ctx); }));
    // The 18 characters of the question stand at columns 32 to 49, the two ends whose attributes
    // are checked below.
    EXPECT_EQ(rig.Row(11, 20, 40),
              std::string(12, ' ') + "Exit to DOS? (Y/N)" + std::string(10, ' '));
    EXPECT_EQ(rig.AttrAt(11, 32), colour ? 0x1F : 0x0F);
    EXPECT_EQ(rig.AttrAt(11, 49), colour ? 0x1F : 0x0F);
  }
}

TEST(QuitOrExitPromptTest, QuitQuestionWhileAnotherFileFollows) {
  for (bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "monochrome");
    Rig rig(RigOptions{.color = colour});
    // Another file follows while FileIndex is below StackIndex, as with 1 of 2 here. At 2 of 2 the
    // first question is skipped, as the LastOfTwo cases show.
    rig.ctx->StackIndex = 2;
    rig.ctx->CurrentJob.FileIndex = 1;
    EXPECT_TRUE(rig.RunUntilKeyWait([&] { QuitOrExitPrompt(*rig.ctx); }));
    EXPECT_EQ(rig.Row(11, 23, 35), "Quit printing current file? ([Y],N)");
    EXPECT_EQ(rig.AttrAt(11, 23), colour ? 0x1F : 0x0F);
    EXPECT_EQ(rig.AttrAt(11, 57), colour ? 0x1F : 0x0F);
  }
}

// quitFile is compared just when the prompt returns; in a case that exits, the test ends before
// reaching it.
struct QuitCase {
  const char* name;
  int fileIndex, stackIndex;
  std::string keys;
  bool exits;
  bool quitFile;
};

class QuitOrExitKeysTest : public testing::TestWithParam<QuitCase> {};

TEST_P(QuitOrExitKeysTest, WhatEachAnswerLeadsTo) {
  const QuitCase& c = GetParam();
  Rig rig;
  ScreenGrid user = SaveUserScreen(rig);
  OpenUserFile(rig);
  rig.ctx->StackIndex = c.stackIndex;
  rig.ctx->CurrentJob.FileIndex = c.fileIndex;
  // The job starts with Esc as its key, so the 'A' expected after a return must have been written
  // by the prompt.
  rig.ctx->CurrentJob.PrintKey = 27;
  rig.ctx->Carry.LastChar = 'a';
  rig.backend.PushKeys(c.keys);
  const int code = rig.Run([&] { QuitOrExitPrompt(*rig.ctx); });
  // An empty queue proves that each refused key was read and that the right number of questions
  // was asked.
  EXPECT_EQ(rig.backend.PendingEvents(), 0u);
  auto& job = rig.ctx->CurrentJob;
  // On an exit the form feed owed after 'a' goes out and the file is closed. The checks below
  // describe a print that goes on, with nothing sent and the file still open, so they must not run
  // here.
  if (c.exits) {
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Grid(*rig.platform), user);
    EXPECT_EQ(rig.Printed(), "\x0C");
    EXPECT_FALSE(job.CurrentText.IsOpen());
    return;
  }
  EXPECT_EQ(code, -1);
  EXPECT_EQ(job.QuitFile, c.quitFile);
  EXPECT_EQ(job.PrintKey, 'A');
  EXPECT_TRUE(job.CurrentText.IsOpen());
  EXPECT_EQ(rig.Printed(), "");
  // Both questions are wiped from row 11.
  EXPECT_EQ(rig.Row(11, 20, 40), std::string(40, ' '));
  // Columns 31 and 50 lie just outside the exit question but inside the longer quit question (23
  // to 57), so they catch a wipe that clears the shorter text alone.
  EXPECT_EQ(rig.AttrAt(11, 31), 0x11);
  EXPECT_EQ(rig.AttrAt(11, 50), 0x11);
}

// In "xn" the 'n' answers the quit question and printing goes on without an exit question. In
// "Y\rn" the Y quits the file, the exit question refuses Enter, and 'n' returns with QuitFile set.
INSTANTIATE_TEST_SUITE_P(Table, QuitOrExitKeysTest,
                         testing::Values(
                             // One file (or the last of two): only the exit question, which
                             // refuses Enter.
                             QuitCase{"OneFileNo", 1, 1, "\rxn", false, false},
                             QuitCase{"OneFileYes", 1, 1, "\ry", true, false},
                             QuitCase{"LastOfTwoNo", 2, 2, "N", false, false},
                             QuitCase{"LastOfTwoYes", 2, 2, "Y", true, false},
                             // First of two: Enter or Y quits the file, then the exit question.
                             QuitCase{"FirstOfTwoKeepPrinting", 1, 2, "xn", false, false},
                             QuitCase{"FirstOfTwoEnterThenNo", 1, 2, "\rn", false, true},
                             QuitCase{"FirstOfTwoYesThenNo", 1, 2, "yN", false, true},
                             QuitCase{"FirstOfTwoYesThenEnterThenNo", 1, 2, "Y\rn", false, true},
                             QuitCase{"FirstOfTwoEnterThenYes", 1, 2, "\ry", true, true}),
                         test::CaseName());

TEST(QuitOrExitPromptTest, ExitAfterTheLastFormFeedSendsNone) {
  Rig rig;
  OpenUserFile(rig);
  rig.ctx->Carry.LastChar = 0x0C;
  rig.backend.PushKeys("y");
  EXPECT_EQ(rig.Run([&] { QuitOrExitPrompt(*rig.ctx); }), 0);
  EXPECT_EQ(rig.Printed(), "");
}

// MashText 'Y' changes what an exit sends: the form feed no longer depends on LastChar, and the
// family's reset follows it, 1B 1A 49 for Toshiba and 1B 40 otherwise. These are the bytes each
// mode menu sequence begins with.
TEST(QuitOrExitPromptTest, ExitWhileMashedSendsFormFeedAndResetAndErasesTheWorkFile) {
  for (bool toshiba : {false, true}) {
    SCOPED_TRACE(toshiba ? "Toshiba" : "Epson");
    Rig rig;
    ScreenGrid user = SaveUserScreen(rig);
    OpenWorkFile(rig);
    rig.ctx->ToshibaMode = toshiba;
    rig.ctx->CurrentJob.MashText = 'Y';
    rig.ctx->Carry.LastChar = 0x0C;  // the form feed goes out all the same
    rig.backend.PushKeys("y");
    EXPECT_EQ(rig.Run([&] { QuitOrExitPrompt(*rig.ctx); }), 0);
    EXPECT_EQ(rig.Printed(), toshiba ? "\x0C\x1B\x1A\x49" : "\x0C\x1B\x40");
    EXPECT_FALSE(std::filesystem::exists(rig.c.path() / "WQ6DOC.TMP"));
    EXPECT_FALSE(rig.ctx->WorkFileInUse);
    EXPECT_EQ(Grid(*rig.platform), user);
  }
}

// Mashing alone does not make a file erasable. This one was not registered as the run's own, so it
// stays, while the form feed and reset are sent as before.
TEST(QuitOrExitPromptTest, ExitWhileMashedFromTheUsersOwnFileKeepsIt) {
  Rig rig;
  OpenUserFile(rig);
  rig.ctx->CurrentJob.MashText = 'Y';
  rig.backend.PushKeys("y");
  EXPECT_EQ(rig.Run([&] { QuitOrExitPrompt(*rig.ctx); }), 0);
  EXPECT_TRUE(std::filesystem::exists(rig.c.path() / "A.TXT"));
  EXPECT_EQ(rig.Printed(), "\x0C\x1B\x40");
}

}  // namespace
}  // namespace quillet
