// A file opened again by name after it was chosen may be gone by then: after
// the text check (the survey opens it again), after the survey (the print
// path opens it again), and the work file before the mashed print. Nothing
// is printed for a file gone, and it counts as failed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/context.h"
#include "dialogue/dialogue_loop.h"
#include "dialogue/startup.h"
#include "dialogue_fixture.h"
#include "intake/survey.h"
#include "intake/work_file.h"
#include "printing/mashed.h"
#include "support/rig.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;
using test::Rig;

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The file name step's work: DOC.TXT chosen, opened and passed by the text check.
void ChosenAndChecked(Rig& rig) {
  test::ChooseAndOpen(rig, "one\r\ntwo\r\n");
  Context& ctx = *rig.ctx;
  ApplyIntake(ctx, TextCheck(ctx));
  ASSERT_EQ(ctx.StepCode, StepCodes::GoOn);
}

TEST(ReopenFailure, GoneAfterTheTextCheckTheSurveySaysSoAndWaitsForAKey) {
  Rig rig;
  ChosenAndChecked(rig);
  fs::remove(rig.c.path() / "DOC.TXT");
  EXPECT_TRUE(rig.RunUntilKeyWait([&] { ApplyIntake(*rig.ctx, SurveyFile(*rig.ctx)); }));
  EXPECT_EQ(Trimmed(rig.Row(9)), "File cannot be opened. Press any key.");
  EXPECT_EQ(Trimmed(rig.Row(10)), "") << "\"Reading file\" is wiped";
}

TEST(ReopenFailure, GoneAfterTheTextCheckTheFileIsRefusedAsTheCheckRefusesOne) {
  Rig rig;
  ChosenAndChecked(rig);
  fs::remove(rig.c.path() / "DOC.TXT");
  rig.backend.PushKey('x');
  ApplyIntake(*rig.ctx, SurveyFile(*rig.ctx));
  EXPECT_EQ(rig.ctx->StepCode, StepCodes::BackUp);
  EXPECT_FALSE(rig.ctx->CurrentJob.CurrentText.IsOpen());
  EXPECT_EQ(rig.backend.PendingEvents(), 0u) << "the key after the message is read";
  EXPECT_EQ(Trimmed(rig.Row(9)), "");
  EXPECT_FALSE(rig.backend.Tones().empty()) << "the error buzz";
}

TEST(ReopenFailure, GoneAfterTheSurveyNothingIsPrinted) {
  Rig rig;
  test::PrepareChosenFile(rig, "one\r\ntwo\r\n");
  Context& ctx = *rig.ctx;
  ctx.CurrentJob.PageNumbers = 'N';
  ctx.PendingKey = ';';  // F1
  fs::remove(rig.c.path() / "DOC.TXT");
  std::string message;
  rig.backend.onWait = [&](int) { message = Trimmed(rig.Row(9)); };
  rig.Keys("x");
  EXPECT_EQ(RunLoopState(ctx, LoopState::PrintDecision), LoopState::Finish);
  EXPECT_EQ(message, "File cannot be opened. Press any key.");
  EXPECT_EQ(rig.Printed(), "");
  EXPECT_EQ(ctx.FilesNotPrinted, 1);
}

TEST(ReopenFailure, WorkFileGoneBeforeTheMashedPrintNothingIsPrinted) {
  Rig rig;
  test::PrepareChosenFile(rig, "a\fb\r\n");
  Context& ctx = *rig.ctx;
  SetFreeSpaceOverride(ctx.dos, 3, int64_t{1} << 30);
  ApplyWorkFileStep(ctx, PrepareWorkFile(ctx));
  ASSERT_TRUE(ctx.WorkFileInUse);
  ASSERT_EQ(ctx.CurrentJob.CurrentText.Name(), "Wq6Doc.Tmp");
  fs::remove(rig.c.path() / "Wq6Doc.Tmp");
  rig.Keys("x");
  PrintMashedText(ctx);
  EXPECT_EQ(rig.Printed(), "");
  EXPECT_EQ(rig.backend.PendingEvents(), 0u) << "the message's key is read";
  EXPECT_EQ(ctx.FilesFailed, 1);
  EXPECT_FALSE(ctx.WorkFileInUse);
}

// A read that fails part-way: the mashed print stops there, its bar never
// full, and the work file is never made of part of the file.
TEST(ReopenFailure, AFailingReadEndsAMashedPrintAndIsTold) {
  Rig rig;
  test::PrepareChosenFile(rig, test::Numbered(20000));
  Context& ctx = *rig.ctx;
  SetReadFault(*rig.platform, 100000);
  std::string message;
  rig.backend.onWait = [&](int) { message = Trimmed(rig.Row(11)); };
  rig.backend.HoldUntilMs(1000000);  // not for the print, which reads waiting keys
  rig.Keys("x");
  PrintMashedText(ctx);
  EXPECT_EQ(message, "File cannot be read. Press any key.");
  const std::string& out = rig.Printed();
  EXPECT_NE(out.find("line 8000\r\n"), std::string::npos) << "the lines read are printed";
  EXPECT_EQ(out.find("line 20000"), std::string::npos);
  EXPECT_LT(ctx.CurrentJob.ProgressCells, 20);
  EXPECT_EQ(ctx.FilesFailed, 1);
  EXPECT_EQ(rig.backend.PendingEvents(), 0u);
}

TEST(ReopenFailure, AFailingReadWhileTheWorkFileIsMadeGivesTheMashedPrintUp) {
  Rig rig;
  test::PrepareChosenFile(rig, "a\f" + test::Numbered(20000));
  Context& ctx = *rig.ctx;
  SetFreeSpaceOverride(ctx.dos, 3, int64_t{1} << 30);
  SetReadFault(*rig.platform, 100000);
  std::string message;
  rig.backend.onWait = [&](int) { message = Trimmed(rig.Row(9)); };
  rig.Keys("x");
  ApplyWorkFileStep(ctx, PrepareWorkFile(ctx));
  EXPECT_EQ(ctx.StepCode, StepCodes::BackUp);
  EXPECT_EQ(message, "File cannot be read. Press any key.");
  EXPECT_FALSE(test::FindWorkFile(rig.c.path())) << "no part-made work file stays";
  EXPECT_FALSE(ctx.WorkFileInUse);
  EXPECT_EQ(rig.Printed(), "");
}

}  // namespace
}  // namespace quillet
