// The three single-column print paths of the current file, from the
// dialogue.
#pragma once

namespace quillet {

struct Context;

void PrintPagedNumbered(Context& ctx);
void PrintPaged(Context& ctx);
void PrintAsIs(Context& ctx);

}  // namespace quillet
