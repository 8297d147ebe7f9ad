// The progress display of a printing file: which file, the Esc hint and a
// bar of 20 cells drawn at the console cursor.
#pragma once

#include <cstdint>

namespace quillet {

struct Context;

void StartProgress(Context& ctx);
void ProgressTick(Context& ctx);
void ProgressFinish(Context& ctx);
// The prompt area given back to the Esc hint once a printer prompt is
// answered and printing goes on.
void ShowStopHint(Context& ctx);
// The display drawn again as it stood when cells cells were drawn and count
// lines counted toward the next: a print that goes on from an earlier sheet.
void RestoreProgress(Context& ctx, int cells, int64_t count);

}  // namespace quillet
