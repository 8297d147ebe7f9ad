// Prints the stacked files one after the other.
#pragma once

namespace quillet {

struct Context;

void RunPrintJob(Context& ctx);

}  // namespace quillet
