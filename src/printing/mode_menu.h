// The printer mode menu, opened with S from the setting prompts.
#pragma once

namespace quillet {

struct Context;

void PrinterModeMenu(Context& ctx);

}  // namespace quillet
