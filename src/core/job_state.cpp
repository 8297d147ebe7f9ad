/*
 * Moves print settings between WorkingSettings, the two stack slots and CurrentJob by copying the
 * whole struct. StackIndex names the slot to be filled next, and StepCode records whether the file
 * was stacked or committed for printing. A reset puts back the defaults but carries ShortName
 * across.
 */
#include "core/job_state.h"

#include "core/context.h"

namespace quillet {

void ResetStack(Context& ctx) {
  for (int n = 1; n <= 2; ++n) {
    PrintSettings& s = ctx.Slots[n];
    const std::string shortName = s.ShortName;  // ShortName is not reset
    s = PrintSettings{};
    s.ShortName = shortName;
  }
}

void ResetWorkingSettings(Context& ctx) {
  PrintSettings& s = ctx.WorkingSettings();
  const std::string shortName = s.ShortName;
  s = PrintSettings{};
  s.ShortName = shortName;
}

void StackWorking(Context& ctx) {
  if (ctx.StackIndex >= 3) return;
  ctx.Slots[ctx.StackIndex] = ctx.WorkingSettings();
  ++ctx.StackIndex;
  ctx.StepCode = StepCodes::Stack;
}

void CommitWorking(Context& ctx) {
  // With StackIndex 3 the slot is WorkingSettings itself, so the copy changes nothing and only the
  // index moves, to 4.
  ctx.Slots[ctx.StackIndex] = ctx.WorkingSettings();
  if (ctx.StackIndex != 1) ++ctx.StackIndex;
  ctx.StepCode = StepCodes::PrintNow;
}

void LoadSlot(Context& ctx, int n) {
  CurrentJobState& job = ctx.CurrentJob;
  job.Settings() = ctx.Slots[n];
  job.CurrentFileName = job.Path.substr(0, kMaxPathLength);
  job.ProgressCount = 0;
}

void SetChosenName(Context& ctx, const std::string& chosen) {
  ctx.CurrentJob.CurrentFileName = chosen.substr(0, kMaxPathLength);
  PrintSettings& w = ctx.WorkingSettings();
  // The path is cut before it is split, so an overlong path also loses the end of ShortName.
  w.Path = ctx.CurrentJob.CurrentFileName;
  const size_t slash = w.Path.rfind('\\');
  w.ShortName =
      (slash == std::string::npos ? w.Path : w.Path.substr(slash + 1)).substr(0, kMaxShortName);
}

}  // namespace quillet
