// Two-column mashed printing.
#pragma once

namespace quillet {

struct Context;

void PrintMashed(Context& ctx);
// PrintMashed after the work file: CurrentText (the work file when
// WorkFileInUse) in two columns, from the probe to the family reset; then
// the work file is erased.
void PrintMashedText(Context& ctx);

}  // namespace quillet
