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
  TextCheck(ctx);
  ASSERT_EQ(ctx.StepCode, StepCodes::GoOn);
}

TEST(ReopenFailure, GoneAfterTheTextCheckTheSurveySaysSoAndWaitsForAKey) {
  Rig rig;
  ChosenAndChecked(rig);
  fs::remove(rig.c.path() / "DOC.TXT");
  EXPECT_TRUE(rig.RunUntilKeyWait([&] { SurveyFile(*rig.ctx); }));
  EXPECT_EQ(Trimmed(rig.Row(9)), "File cannot be opened. Press any key.");
  EXPECT_EQ(Trimmed(rig.Row(10)), "") << "\"Reading file\" is wiped";
}

TEST(ReopenFailure, GoneAfterTheTextCheckTheFileIsRefusedAsTheCheckRefusesOne) {
  Rig rig;
  ChosenAndChecked(rig);
  fs::remove(rig.c.path() / "DOC.TXT");
  rig.backend.PushKey('x');
  SurveyFile(*rig.ctx);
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
  PrepareWorkFile(ctx);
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

}  // namespace
}  // namespace quillet
