// The settings slots: stacking and committing WorkingSettings, and loading a
// slot into CurrentJob.
#include "core/job_state.h"

#include <gtest/gtest.h>

#include <string>

#include "core/context.h"
#include "support/case_name.h"
#include "support/rig.h"

namespace quillet {
namespace {

using test::PrintTo;
using test::Rig;

// The numbers differ from one another and so do the characters, so a copy that mixes up two fields
// does not pass.
PrintSettings Sample(const std::string& path) {
  PrintSettings s;
  s.Path = path;
  s.ShortName = "X.TXT";
  s.TabSize = 4;
  s.PadSize = 3;
  s.ProgressStep = 7;
  s.EmbeddedFormFeeds = 1;
  s.MashText = 'Y';
  s.PageNumbers = 'N';
  s.Style = '2';
  return s;
}

// A field added to PrintSettings needs a line here and a value in Sample, or LoadSlot could miss
// it unnoticed. The file name and the count of CurrentJob are checked by the tests themselves.
void ExpectSameSettings(const PrintSettings& a, const PrintSettings& b) {
  EXPECT_EQ(a.Path, b.Path);
  EXPECT_EQ(a.ShortName, b.ShortName);
  EXPECT_EQ(a.TabSize, b.TabSize);
  EXPECT_EQ(a.PadSize, b.PadSize);
  EXPECT_EQ(a.ProgressStep, b.ProgressStep);
  EXPECT_EQ(a.EmbeddedFormFeeds, b.EmbeddedFormFeeds);
  EXPECT_EQ(a.MashText, b.MashText);
  EXPECT_EQ(a.PageNumbers, b.PageNumbers);
  EXPECT_EQ(a.Style, b.Style);
}

TEST(LoadSlot, CopiesEverySettingsFieldAndTheNameAndZeroesTheCount) {
  Rig rig;
  Context& ctx = *rig.ctx;
  ctx.Slots[2] = Sample("C:\\DOCS\\X.TXT");
  // Not zero beforehand, so that the reset shows.
  ctx.CurrentJob.ProgressCount = 12;
  LoadSlot(ctx, 2);
  ExpectSameSettings(ctx.CurrentJob, ctx.Slots[2]);
  EXPECT_EQ(ctx.CurrentJob.CurrentFileName, "C:\\DOCS\\X.TXT");
  EXPECT_EQ(ctx.CurrentJob.ProgressCount, 0);
}

TEST(LoadSlot, CurrentFileNameIsCutTo65Characters) {
  Rig rig;
  Context& ctx = *rig.ctx;
  // 3 + 70 = 73 characters, 8 more than are kept.
  ctx.Slots[1] = Sample("C:\\" + std::string(70, 'A'));
  LoadSlot(ctx, 1);
  EXPECT_EQ(ctx.CurrentJob.CurrentFileName.size(), kMaxPathLength);
}

struct StackCase {
  const char* name;
  bool commit;  // CommitWorking (F1), else StackWorking (F4)
  int indexBefore;
  int indexAfter;
  // The check runs over slots 1 and 2, so 0 matches neither and both must be empty.
  int slotWritten;  // 0: none
  StepCodes code;
};

class StackAndCommit : public testing::TestWithParam<StackCase> {};

// The index is set directly instead of by stacking, so slots 1 and 2 are still empty at index 3.
// Stacking at 1 fills slot 1 and moves on to 2; at 3 neither slot is filled and the index stays.
// Committing at 1 fills slot 1 but leaves the index at 1.
TEST_P(StackAndCommit, CopyWorkingSettings) {
  const StackCase& c = GetParam();
  Rig rig;
  Context& ctx = *rig.ctx;
  ctx.StackIndex = c.indexBefore;
  ctx.WorkingSettings() = Sample("C:\\W.TXT");
  if (c.commit)
    CommitWorking(ctx);
  else
    StackWorking(ctx);
  EXPECT_EQ(ctx.StackIndex, c.indexAfter);
  EXPECT_EQ(ctx.StepCode, c.code);
  for (int n = 1; n <= 2; ++n)
    EXPECT_EQ(ctx.Slots[n].Path, n == c.slotWritten ? "C:\\W.TXT" : "") << "slot " << n;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StackAndCommit,
    testing::Values(StackCase{"StackFirst", false, 1, 2, 1, StepCodes::Stack},
                    StackCase{"StackSecond", false, 2, 3, 2, StepCodes::Stack},
                    StackCase{"StackWhenFullIsIgnored", false, 3, 3, 0, StepCodes::GoOn},
                    StackCase{"CommitSingleStaysAtOne", true, 1, 1, 1, StepCodes::PrintNow},
                    StackCase{"CommitSecond", true, 2, 3, 2, StepCodes::PrintNow}),
    test::CaseName());

}  // namespace
}  // namespace quillet
