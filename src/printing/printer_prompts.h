// The dialogues between the print paths and a printer that is not ready,
// and the operator's way out of a running print.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/operator.h"
#include "platform/console/screen.h"
#include "platform/printers/printer_port.h"

namespace quillet {

struct Context;

enum class PrintKind { SingleColumn, Mashed };

// "Printer not on!" until the printer is on (true) or the operator leaves
// with Esc (false). In mid-print (where given) the title line says where
// the print goes on (asked again while the prompt waits; "" says nothing,
// and leaves the line as it is). Enter asks the printer afresh.
[[nodiscard]] bool AwaitPrinterOn(Context& ctx, const std::function<std::string()>& where);
// The same before a print, and Esc ends the program.
void CheckPrinterOn(Context& ctx);
void JobReadyPrompt(Context& ctx);
// The test byte before a mashed print failed: the prompt, one answer.
[[nodiscard]] ProbeAnswer ProbeProblemPrompt(Context& ctx);
// The test byte and its prompt until it goes or is ignored; Esc ends the
// program.
void PrinterProbe(Context& ctx);
// "Printer was turned off!" and a key.
void PrinterOffPrompt(Context& ctx);
// The prompt, the page ejected (single column) or the work file erased,
// and the program ends with status 1.
[[noreturn]] void PrinterOffExit(Context& ctx, PrintKind kind);
// The Esc dialogue in mid-print: the quit question (a stacked file before
// the last; sets QuitFile), then the exit question.
[[nodiscard]] StopAnswer AskQuitOrExit(Context& ctx);
// The same, and leaving ends the program after the page is ejected.
void QuitOrExitPrompt(Context& ctx);

// A print path waiting for a printer that is out of paper, busy or failing.
// The wait never holds the operator: Esc still acts, other keys typed
// meanwhile are dropped (they must not answer a later prompt), and after 10
// seconds the message area says what the printer reports.
class PrinterWait {
 public:
  // One pause of the wait for a printer in this state. True when the
  // operator pressed Esc: the caller then runs QuitOrExitPrompt.
  bool Pause(Context& ctx, PrinterStates state);
  // Printing goes on: the printer's message, if shown, is wiped (its line
  // comes back as it was before the message).
  void End(Context& ctx);

  static constexpr int kPollMs = 50;
  static constexpr int kMessageAfterMs = 10000;

 private:
  int waitedMs_ = 0;
  bool shown_ = false;
  std::array<Cell, kScreenColumns> under_{};  // the line under the message
};

}  // namespace quillet
