// The dialogue loop: its transitions as a table of (set-up, state, keys,
// next state), and a few whole runs from file choice to printed bytes.
#include "dialogue/dialogue_loop.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/screen_areas.h"
#include "dialogue/startup.h"
#include "dialogue_fixture.h"
#include "intake/survey.h"
#include "support/case_name.h"
#include "support/rig.h"

namespace quillet {
namespace {

using test::PrintTo;

using test::Rig;
using test::RigOptions;

// Brings the rig to the point where any loop state can be entered directly. The survey has already
// run and SurveyedTabSize equals the job's TabSize, so the tab step surveys again only if the size
// changes.
void Prepare(Rig& rig, const std::string& text) {
  test::PrepareChosenFile(rig, text);
}

// The width leaves out the CR LF, so Lines(3, 90) gives three lines of 90 characters and 92 bytes
// each.
std::string Lines(int n, int width) {
  std::string s;
  for (int i = 0; i < n; ++i) s += std::string(width, 'x') + "\r\n";
  return s;
}

// One row of the table: the first fields set the scene, the last two are what must hold after a
// single RunLoopState call.
struct LoopCase {
  const char* name;
  std::string text;  // the file
  RigOptions options;
  // Runs after the survey so that its values are not overwritten by it; nullptr means the prepared
  // state is used as it is.
  std::function<void(Context&)> setUp;
  LoopState state;
  // Empty for a step that must move on by itself, without asking for a key.
  std::string keys;
  LoopState next;
  // The value expected after the step, not a starting value: Stacked sets 2, and its cases expect
  // 3 once the second file has been stacked too.
  int stackIndex;
};

// The rig is built in the test body and not held here as a member, because its options come from
// the case.
class LoopTransitionTest : public testing::TestWithParam<LoopCase> {};

// Runs exactly one state of the loop, so a wrong transition shows up at the step that made it and
// not somewhere later in a run.
TEST_P(LoopTransitionTest, Moves) {
  const LoopCase& c = GetParam();
  Rig rig(c.options);
  Prepare(rig, c.text);
  if (c.setUp) c.setUp(*rig.ctx);
  rig.Keys(c.keys);
  // No row expects Finish, so a step that never returns a value cannot pass by accident.
  LoopState next = LoopState::Finish;
  // -1 means the step came back to its caller; a step that ends the program gives its exit code
  // instead, as the Esc test below shows with 0.
  ASSERT_EQ(rig.Run([&] { next = RunLoopState(*rig.ctx, c.state); }), -1);
  EXPECT_EQ(next, c.next);
  EXPECT_EQ(rig.ctx->StackIndex, c.stackIndex);
  // Catches a step that leaves too early. With "\rn" in the page step, leaving on the Enter would
  // still have the n waiting here.
  EXPECT_EQ(rig.backend.PendingEvents(), 0u) << "keys left unread";
}

// Narrow and without a form feed, so neither the mash step nor the page step is skipped because of
// the text.
const std::string kPlain = Lines(10, 20);
// The 90-character lines rule out mash and the form feed rules out page numbers, so Space in the
// final choice goes back past both steps to the pad step.
const std::string kWideWithBreaks = Lines(3, 90) + "\f" + Lines(3, 10);
// Only page numbers are ruled out here, so Space in the final choice goes back to the mash step,
// unless printer modes are off.
const std::string kBreaks = Lines(3, 10) + "\f" + Lines(3, 10);

// The state with one file already stacked: slot 1 is taken and the index stands at 2. F1 and F4
// then both lead to PrintStack with the index at 3, whereas on the first file F1 keeps it at 1 and
// F4 raises it to 2 and returns to FileStart.
auto Stacked = [](Context& ctx) {
  ctx.StackIndex = 2;
  ctx.Slots[1].Path = "C:\\DOC.TXT";
};
// The answer is kept both in the job and in the working settings, so both are set to keep them in
// agreement.
auto Mashed = [](Context& ctx) {
  ctx.CurrentJob.MashText = 'Y';
  ctx.WorkingSettings().MashText = 'Y';
};

// Space must go back to the last step that was really asked, so its target depends on the text,
// the mash answer and PrinterModesEnabled. When a step gains or loses a reason to be skipped, both
// the forward cases with empty keys and the Space cases are affected.
INSTANTIATE_TEST_SUITE_P(
    Table, LoopTransitionTest,
    testing::Values(LoopCase{"F1InTabPromptOfFirstFile",
                             kPlain,
                             {},
                             nullptr,
                             LoopState::TabStep,
                             "{F1}",
                             LoopState::PrintDecision,
                             1},
                    LoopCase{"F4InTabPromptOfFirstFile",
                             kPlain,
                             {},
                             nullptr,
                             LoopState::TabStep,
                             "{F4}",
                             LoopState::FileStart,
                             2},
                    LoopCase{"F1OnSecondFile",
                             kPlain,
                             {},
                             Stacked,
                             LoopState::PadStep,
                             "{F1}",
                             LoopState::PrintStack,
                             3},
                    LoopCase{"F4OnSecondFile",
                             kPlain,
                             {},
                             Stacked,
                             LoopState::PadStep,
                             "{F4}",
                             LoopState::PrintStack,
                             3},
                    LoopCase{"SpaceInTabGoesToFileStart",
                             kPlain,
                             {},
                             nullptr,
                             LoopState::TabStep,
                             " ",
                             LoopState::FileStart,
                             1},
                    LoopCase{"EnterInTabGoesToPad",
                             kPlain,
                             {},
                             nullptr,
                             LoopState::TabStep,
                             "\r",
                             LoopState::PadStep,
                             1},
                    LoopCase{"SpaceInPadGoesToTab",
                             kPlain,
                             {},
                             nullptr,
                             LoopState::PadStep,
                             " ",
                             LoopState::TabStep,
                             1},
                    LoopCase{"SpaceInMashGoesToPad",
                             kPlain,
                             {},
                             nullptr,
                             LoopState::MashStep,
                             " ",
                             LoopState::PadStep,
                             1},
                    LoopCase{"WideFileSkipsMash",
                             kWideWithBreaks,
                             {},
                             nullptr,
                             LoopState::MashStep,
                             "",
                             LoopState::PageStep,
                             1},
                    LoopCase{"BreaksSkipPageNumbers",
                             kBreaks,
                             {},
                             nullptr,
                             LoopState::PageStep,
                             "",
                             LoopState::FinalChoice,
                             1},
                    LoopCase{"SpaceInPageGoesToMash",
                             kPlain,
                             {},
                             nullptr,
                             LoopState::PageStep,
                             " ",
                             LoopState::MashStep,
                             1},
                    LoopCase{"SpaceInPageWithSSwitchGoesToPad",
                             kPlain,
                             {.args = {"s"}},
                             [](Context& ctx) { ctx.PrinterModesEnabled = false; },
                             LoopState::PageStep,
                             " ",
                             LoopState::PadStep,
                             1},
                    LoopCase{"EnterIgnoredInPageThenN",
                             kPlain,
                             {},
                             nullptr,
                             LoopState::PageStep,
                             "\rn",
                             LoopState::FinalChoice,
                             1},
                    LoopCase{"FinalSpaceWideBreaksGoesToPad",
                             kWideWithBreaks,
                             {},
                             nullptr,
                             LoopState::FinalChoice,
                             " ",
                             LoopState::PadStep,
                             1},
                    LoopCase{"FinalSpaceBreaksGoesToMash",
                             kBreaks,
                             {},
                             nullptr,
                             LoopState::FinalChoice,
                             " ",
                             LoopState::MashStep,
                             1},
                    LoopCase{"FinalSpaceBreaksSSwitchGoesToPad",
                             kBreaks,
                             {},
                             [](Context& ctx) { ctx.PrinterModesEnabled = false; },
                             LoopState::FinalChoice,
                             " ",
                             LoopState::PadStep,
                             1},
                    LoopCase{"FinalSpaceMashedGoesToMash",
                             kPlain,
                             {},
                             Mashed,
                             LoopState::FinalChoice,
                             " ",
                             LoopState::MashStep,
                             1},
                    LoopCase{"FinalSpaceOtherwiseGoesToPage",
                             kPlain,
                             {},
                             nullptr,
                             LoopState::FinalChoice,
                             " ",
                             LoopState::PageStep,
                             1},
                    LoopCase{"FinalIgnoresEnterAndS",
                             kPlain,
                             {},
                             nullptr,
                             LoopState::FinalChoice,
                             "\rSs{F4}",
                             LoopState::PrintDecision,
                             1},
                    LoopCase{"FinalF4StacksFirstFile",
                             kPlain,
                             {},
                             [](Context& ctx) { ctx.PendingKey = '>'; },
                             LoopState::PrintDecision,
                             "",
                             LoopState::FileStart,
                             2},
                    LoopCase{"DecisionF1OnSecondFile",
                             kPlain,
                             {},
                             [](Context& ctx) {
                               ctx.StackIndex = 2;
                               // PrintDecision acts on the key already read by an earlier step,
                               // hence the empty keys. The character is the second byte DOS gives
                               // for a function key: ';' is 3B hex for F1, and '>' in the case
                               // above is 3E hex for F4.
                               ctx.PendingKey = ';';
                             },
                             LoopState::PrintDecision,
                             "",
                             LoopState::PrintStack,
                             3}),
    test::CaseName());

// Follows one rig through several states, since what matters is what a later step leaves of an
// earlier answer, both in the job and on the screen.
TEST(DialogueLoopTest, MashThenSpaceInFinalChoiceShowsYesAgain) {
  Rig rig;
  Prepare(rig, kPlain);
  rig.Keys("y");
  EXPECT_EQ(RunLoopState(*rig.ctx, LoopState::MashStep), LoopState::PageStep);
  EXPECT_EQ(rig.Row(16, 40, 3), "N/A");
  // No key is queued at this point: with mash on, the page step has to pass straight through to
  // the final choice.
  EXPECT_EQ(RunLoopState(*rig.ctx, LoopState::PageStep), LoopState::FinalChoice);
  rig.Keys(" ");
  EXPECT_EQ(RunLoopState(*rig.ctx, LoopState::FinalChoice), LoopState::MashStep);
  EXPECT_EQ(rig.Row(16, 40, 3), "Yes");
  // The mash prompt opens again with mash off.
  rig.Keys("\r");
  // Enter alone accepts the prompt's fresh default, so the earlier "y" must not survive the second
  // visit.
  EXPECT_EQ(RunLoopState(*rig.ctx, LoopState::MashStep), LoopState::PageStep);
  EXPECT_EQ(rig.ctx->CurrentJob.MashText, 'N');
  EXPECT_EQ(rig.Row(16, 17, 3), "No ");
}

// Going back to the pad prompt discards the old answer: 5 is stored on the first visit, and a bare
// Enter on the second gives 0, not 5.
TEST(DialogueLoopTest, PadResetWhenThePadPromptReopens) {
  Rig rig;
  Prepare(rig, kPlain);
  rig.Keys("5");
  EXPECT_EQ(RunLoopState(*rig.ctx, LoopState::PadStep), LoopState::MashStep);
  EXPECT_EQ(rig.ctx->CurrentJob.PadSize, 5);
  rig.Keys(" ");
  EXPECT_EQ(RunLoopState(*rig.ctx, LoopState::MashStep), LoopState::PadStep);
  rig.Keys("\r");
  EXPECT_EQ(RunLoopState(*rig.ctx, LoopState::PadStep), LoopState::MashStep);
  EXPECT_EQ(rig.ctx->CurrentJob.PadSize, 0);
  // The working settings hold their own copy of the pad, which must be reset together with the
  // job's.
  EXPECT_EQ(rig.ctx->WorkingSettings().PadSize, 0);
  EXPECT_EQ(rig.Row(15, 36, 1), "0");
}

// LongestLine serves as the witness of a survey. For a tab followed by "ab" it is 8 + 2 = 10 with
// tabs of 8 and 4 + 2 = 6 with tabs of 4.
TEST(DialogueLoopTest, TabFourOnTwoVisitsSurveysOnce) {
  Rig rig;
  Prepare(rig, "\tab\r\n");
  EXPECT_EQ(rig.ctx->LongestLine, 10);  // the tab goes to the printer's stop at 8
  rig.Keys("4");
  EXPECT_EQ(RunLoopState(*rig.ctx, LoopState::TabStep), LoopState::PadStep);
  EXPECT_EQ(rig.ctx->LongestLine, 6);  // surveyed again with tabs of 4
  // Spoil the figure: a second survey would put it right again.
  rig.ctx->LongestLine = 99;
  rig.Keys("4");
  // The size is the one last surveyed, so the step must leave the spoiled 99 alone.
  EXPECT_EQ(RunLoopState(*rig.ctx, LoopState::TabStep), LoopState::PadStep);
  EXPECT_EQ(rig.ctx->LongestLine, 99);
  rig.Keys("8");
  // 8 differs from the surveyed 4, so the file is read again and 99 gives way to 10.
  EXPECT_EQ(RunLoopState(*rig.ctx, LoopState::TabStep), LoopState::PadStep);
  EXPECT_EQ(rig.ctx->LongestLine, 10);
}

// Leaving with Esc drops the stacked file as well: the program ends with exit code 0 and not a
// byte goes out.
TEST(DialogueLoopTest, EscInFinalChoiceAfterStackingPrintsNothing) {
  Rig rig;
  Prepare(rig, kPlain);
  Stacked(*rig.ctx);
  rig.Keys("{Esc}");
  EXPECT_EQ(rig.Run([&] { RunLoopState(*rig.ctx, LoopState::FinalChoice); }), 0);
  EXPECT_EQ(rig.Printed(), "");
  EXPECT_EQ(Grid(*rig.platform), ScreenGrid{});  // the user's screen is back
}

// Whole runs: the browser, the survey, the prompts and the printer.
class WholeRunTest : public testing::Test {
 protected:
  // The key for "Press any key to exit", held back until printing is over
  // (the print paths read waiting keys between lines).
  void PushExitKey() {
    // The hold applies to keys queued after it, so a test must queue the keys for its prompts
    // first and call this last.
    rig.backend.HoldUntilMs(1000000);
    rig.Keys("x");
  }
  // Files and keys must be in place before this call, as the loop runs to the program's end inside
  // it. The screen is saved before the main screen is drawn; the other way round, the exit would
  // bring back the main screen instead of the user's.
  int RunDialogue() {
    SaveScreen(rig.ctx->dos, 1);
    DrawMainScreen(*rig.ctx);
    return rig.Run([&] { DialogueLoop(*rig.ctx); });
  }
  // GoogleTest builds a new fixture object for each test, so files, keys and printed bytes do not
  // carry over.
  Rig rig;
};

TEST_F(WholeRunTest, F1InTabPromptPrintsNumberedPagesAtOnce) {
  rig.c.Write("A.TXT", "one\r\ntwo\r\n");
  rig.Keys("\r");    // choose A.TXT in the browser
  rig.Keys("{F1}");  // F1 in the tab prompt
  PushExitKey();
  EXPECT_EQ(RunDialogue(), 0);
  std::string expected = "one\r\ntwo\r\n";
  for (int i = 0; i < 60; ++i) expected += "\r\n";  // 63 less PageLine 3
  expected += std::string(34, ' ') + "Page 1\r\n\f";
  EXPECT_EQ(rig.Printed(), expected);
  EXPECT_EQ(Grid(*rig.platform), ScreenGrid{});
}

// The tab becomes exactly four spaces and does not stop at the next multiple of four: pad 3, "a",
// 4 spaces and "b" make 9 columns. Without page numbers the page is not filled up, and the form
// feed follows the text directly.
TEST_F(WholeRunTest, PlainWithPadAndTabFour) {
  rig.c.Write("A.TXT", "a\tb\r\n");
  rig.Keys("\r4");  // choose, tab 4
  rig.Keys("3");    // pad 3
  rig.Keys("\r");   // no mash
  rig.Keys("n");    // no page numbers
  rig.Keys("{F1}");
  PushExitKey();
  EXPECT_EQ(RunDialogue(), 0);
  EXPECT_EQ(rig.Printed(), "   a    b\r\n\f");
}

TEST_F(WholeRunTest, TwoStackedFilesGoThroughTheJobTable) {
  rig.c.Write("A.TXT", "aaa\r\n");
  rig.c.Write("B.TXT", "bbb\r\n");
  rig.Keys("\r{F4}");         // A.TXT, F4 at the tab prompt
  rig.Keys("{Right}");        // B.TXT
  // The first of the four Enters chooses B.TXT in the browser; the other three answer the prompts.
  rig.Keys("\r\r\r\rn{F1}");  // tab, pad, mash, page numbers off, F1
  rig.Keys("y");              // the job table
  PushExitKey();
  EXPECT_EQ(RunDialogue(), 0);
  const std::string& out = rig.Printed();
  // Style '0' set-up before each file, the reset after the job.
  EXPECT_EQ(out.substr(0, 4), "\x1b@\x1b@");
  // Both texts must be found before their order is compared: find gives npos, the largest value,
  // for a missing one, and the comparison below would then pass with "bbb" absent.
  EXPECT_NE(out.find("aaa\r\n"), std::string::npos);
  EXPECT_NE(out.find("bbb\r\n"), std::string::npos);
  EXPECT_LT(out.find("aaa"), out.find("bbb"));
  // ESC @ initialises an Epson printer, so ending with it keeps the job's settings from reaching
  // whatever is printed next.
  EXPECT_EQ(out.substr(out.size() - 2), "\x1b@");
}

}  // namespace
}  // namespace quillet
