// Two-column mashed printing.
#pragma once

namespace quillet {

struct Context;

void PrintMashed(Context& ctx);
// One sheet from the column buffers; true when the operator quit the file.
bool WriteMashedPage(Context& ctx);

}  // namespace quillet
