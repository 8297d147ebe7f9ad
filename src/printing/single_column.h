// The three single-column print paths.
#pragma once

namespace quillet {

struct Context;

void PrintPagedNumbered(Context& ctx);
void PrintPaged(Context& ctx);
void PrintAsIs(Context& ctx);

}  // namespace quillet
