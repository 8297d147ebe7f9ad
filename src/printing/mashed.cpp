// Two-column mashed printing from the dialogue: the work file the engine's
// print reads when the file needs one, then the engine's mashed path.
#include "printing/mashed.h"

#include "core/context.h"
#include "intake/work_file.h"
#include "printing/dialogue_operator.h"

namespace quillet {

void PrintMashed(Context& ctx) {
  if (NeedsWorkFile(ctx.CurrentJob.Settings(), ctx.Carry)) {
    const WorkFileStep step = PrepareWorkFile(ctx);
    ApplyWorkFileStep(ctx, step);
    if (step == WorkFileStep::NotMade) return;
  }
  PrintMashedText(ctx);
}

void PrintMashedText(Context& ctx) {
  PrintCurrentText(ctx, PrintPath::Mashed);
}

}  // namespace quillet
