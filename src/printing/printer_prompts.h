// The dialogues between the print paths and a printer that is not ready,
// and the operator's way out of a running print.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/printer_port.h"
#include "platform/screen.h"

namespace quillet {

struct Context;

enum class PrintKind { SingleColumn, Mashed };

void CheckPrinterOn(Context& ctx);
// The same in mid-print: the title line says where the print goes on
// (asked again while the prompt waits; "" says nothing, and leaves the line
// as it is), and Esc also erases the work file. Enter at either asks the
// printer afresh.
void CheckPrinterOn(Context& ctx, const std::function<std::string()>& where);
void JobReadyPrompt(Context& ctx);
void PrinterProbe(Context& ctx);
[[noreturn]] void PrinterOffExit(Context& ctx, PrintKind kind);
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
