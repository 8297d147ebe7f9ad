// The setting prompts: which keys each takes, and the keys all four share
// (what each shows, and where the cursor waits, is in the whole-screen
// pictures).
#include "dialogue/setting_prompts.h"

#include <gtest/gtest.h>

#include <functional>

#include "dialogue/startup.h"
#include "dialogue_fixture.h"
#include "intake/survey.h"
#include "support/rig.h"

namespace quillet {
namespace {

using test::Rig;
using test::RigOptions;

// The tests start here with the two-line file already chosen, surveyed and open, so that a prompt
// can be called by itself.
void Prepare(Rig& rig) {
  test::PrepareChosenFile(rig, "one\r\ntwo\r\n");
}

TEST(SettingPromptsTest, TabPromptRefusesZeroAndTakesADigit) {
  Rig rig;
  Prepare(rig);
  // The refused keys come first: 0, x and q must leave the prompt waiting. The 5 is taken without
  // Enter, since a prompt that asked for one more key would run the script dry and throw
  // ScriptExhausted.
  rig.backend.PushKeys("0xq5");
  AskTabSize(*rig.ctx);
  EXPECT_EQ(rig.ctx->CurrentJob.TabSize, 5);
  EXPECT_EQ(rig.ctx->WorkingSettings().TabSize, 5);
  EXPECT_EQ(rig.Row(15, 16, 1), "5");
  EXPECT_TRUE(GetCursorState(*rig.platform).hidden);
  EXPECT_EQ(rig.ctx->SurveyedTabSize, 5);
}

// Space backs out of both prompts, but the tab prompt also gives the file up. The pad prompt gets
// a rig of its own because the first rig's file is closed by then.
TEST(SettingPromptsTest, SpaceInTheTabPromptClosesTheFile) {
  Rig rig;
  Prepare(rig);
  rig.backend.PushKey(' ');
  AskTabSize(*rig.ctx);
  EXPECT_FALSE(rig.ctx->CurrentJob.CurrentText.IsOpen());
  Rig other;
  Prepare(other);
  other.backend.PushKey(' ');
  AskPadSize(*other.ctx);
  EXPECT_TRUE(other.ctx->CurrentJob.CurrentText.IsOpen());
}

TEST(SettingPromptsTest, MashTakesLowerCaseAndSetsTheRecord) {
  Rig rig;
  Prepare(rig);
  rig.ctx->CurrentJob.Style = '3';
  rig.ctx->WorkingSettings().Style = '3';
  // A pad of 4 and style '3' differ from what mashing sets, so the 0 and '0' expected below can
  // come from AskMash alone.
  rig.ctx->CurrentJob.PadSize = rig.ctx->WorkingSettings().PadSize = 4;
  rig.backend.PushKeys("xy");
  AskMash(*rig.ctx);
  const PrintSettings& w = rig.ctx->WorkingSettings();
  EXPECT_EQ(w.MashText, 'Y');
  EXPECT_EQ(w.PadSize, 0);
  EXPECT_EQ(w.PageNumbers, 'N');
  EXPECT_EQ(w.Style, '0');
  EXPECT_EQ(rig.ctx->CurrentJob.Style, '3');  // the printer keeps the style it was sent
  EXPECT_EQ(rig.Row(16, 17, 3), "Yes");
  EXPECT_EQ(rig.Row(16, 40, 3), "N/A");
  EXPECT_EQ(rig.Row(15, 36, 1), "0");
}

TEST(SettingPromptsTest, MashPassesByForWideFilesAndWithPrinterModesOff) {
  Rig rig;
  Prepare(rig);
  // No key is pushed in this test, so a prompt that did ask would throw ScriptExhausted.
  rig.ctx->LongestLine = 79;
  AskMash(*rig.ctx);  // no key needed
  EXPECT_EQ(rig.ctx->StepCode, StepCodes::GoOn);
  // The line length goes back to 10 so that the second pass is due to the printer modes, not to
  // the width.
  rig.ctx->LongestLine = 10;
  rig.ctx->PrinterModesEnabled = false;
  AskMash(*rig.ctx);
  EXPECT_EQ(rig.Row(16, 17, 3), "N/A");
}

TEST(SettingPromptsTest, PageNumbersIgnoreEnterAndTakeLowerCaseN) {
  Rig rig;
  Prepare(rig);
  rig.backend.PushKeys("\rn");
  AskPageNumbers(*rig.ctx);
  EXPECT_EQ(rig.ctx->CurrentJob.PageNumbers, 'N');
  EXPECT_EQ(rig.ctx->WorkingSettings().PageNumbers, 'N');
  // Three cells are read because "Yes" takes three: without the trailing blank its last letter
  // would still show.
  EXPECT_EQ(rig.Row(16, 40, 3), "No ");
  EXPECT_EQ(rig.backend.PendingEvents(), 0u);
}

TEST(SettingPromptsTest, F1CommitsAndHidesTheCursorF4Stacks) {
  Rig rig;
  Prepare(rig);
  rig.backend.PushExtended(59);
  AskPadSize(*rig.ctx);
  EXPECT_EQ(rig.ctx->StepCode, StepCodes::PrintNow);
  EXPECT_EQ(rig.ctx->StackIndex, 1);
  EXPECT_TRUE(GetCursorState(*rig.platform).hidden);
  // Reset by hand, so that the Stack expected below comes from the second prompt. The codes pushed
  // are scan codes: 59 is F1 and 62 is F4.
  rig.ctx->StepCode = StepCodes::GoOn;
  rig.backend.PushExtended(72);  // another extended key is ignored
  rig.backend.PushExtended(62);
  AskPageNumbers(*rig.ctx);
  EXPECT_EQ(rig.ctx->StepCode, StepCodes::Stack);
  // F4 moves the index from 1 to 2, which leaves the job just set in Slots[1]; F1 above left it at
  // 1.
  EXPECT_EQ(rig.ctx->StackIndex, 2);
  EXPECT_EQ(rig.ctx->Slots[1].PageNumbers, 'Y');  // stacked with page numbers on
}

TEST(SettingPromptsTest, SOpensTheMenuOnlyWithPrinterModes) {
  for (bool modes : {true, false}) {
    Rig rig;
    Prepare(rig);
    rig.ctx->PrinterModesEnabled = modes;
    // With the modes off, the s must be ignored and Enter alone ends the prompt. With them on, the
    // menu takes the s and the 0 first, then the tab prompt goes on to the same Enter.
    rig.backend.PushKey('s');
    if (modes) rig.backend.PushKey('0');  // the menu's "no change"
    rig.backend.PushKey('\r');
    AskTabSize(*rig.ctx);
    EXPECT_EQ(rig.backend.PendingEvents(), 0u);
    // The menu waits half a second after its choice.
    EXPECT_EQ(rig.backend.Clock() >= 500, modes);
    EXPECT_EQ(rig.Row(15, 57, 13), "Size of tabs.");  // the screen is back
  }
}

}  // namespace
}  // namespace quillet
