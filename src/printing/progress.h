// The progress display of a printing file: which file, the Esc hint and a
// bar of 20 cells drawn at the console cursor.
#pragma once

namespace quillet {

struct Context;

void StartProgress(Context& ctx);
void ProgressTick(Context& ctx);
void ProgressFinish(Context& ctx);

}  // namespace quillet
