// The job table shown before two stacked files are printed, and the
// closing beep after any print.
#pragma once

namespace quillet {

struct Context;

void ShowJobTable(Context& ctx);
void ClosingBeep(Context& ctx);

}  // namespace quillet
