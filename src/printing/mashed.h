// Two-column mashed printing of the current file, from the dialogue.
#pragma once

namespace quillet {

struct Context;

// The work file first when the file needs one (declined: StepCode -1 and
// nothing printed), then PrintMashedText.
void PrintMashed(Context& ctx);
// CurrentText (the work file when WorkFileInUse) in two columns, from the
// probe to the family reset; then the work file is erased.
void PrintMashedText(Context& ctx);

}  // namespace quillet
