// The dialogues between the print paths and a printer that is not ready,
// and the operator's way out of a running print.
#pragma once

namespace quillet {

struct Context;

enum class PrintKind { SingleColumn, Mashed };

void CheckPrinterOn(Context& ctx);
void JobReadyPrompt(Context& ctx);
void PrinterProbe(Context& ctx);
[[noreturn]] void PrinterOffExit(Context& ctx, PrintKind kind);
void QuitOrExitPrompt(Context& ctx);

}  // namespace quillet
