// The dialogue as the operator of a print: the progress display, the Esc
// dialogue, the printer prompts and the wait for a printer, on the main
// screen with the keys of the person at it; and the print of the current
// file through the engine, with what the dialogue does with the outcome
// (the program ends here, never in the engine).
#pragma once

#include "engine/operator.h"
#include "engine/print_job.h"
#include "printing/printer_prompts.h"

namespace quillet {

struct Context;

class DialogueOperator final : public Operator {
 public:
  explicit DialogueOperator(Context& ctx) : ctx_(ctx) {}
  void PrintStarts(int64_t progressStep) override;
  void LinePrinted() override;
  void PrintEnds() override;
  ProgressMark ProgressNow() override;
  void ProgressFrom(const ProgressMark& mark) override;
  bool StopAsked() override;
  StopAnswer AskStop() override;
  bool PrinterPause(PrinterStates state) override;
  void PrinterGoesOn() override;
  bool AwaitPrinter(const std::function<std::string()>& where) override;
  void PrinterTurnedOff() override;
  ProbeAnswer PrinterProblem() override;

 private:
  Context& ctx_;
  PrinterWait wait_;  // one for each file's print
};

// CurrentText printed from CurrentJob on the path, through the engine; a
// file that cannot be opened or ends short is told, the work file (a
// mashed file's) erased, and leaving or a printer turned off ends the
// program.
void PrintCurrentText(Context& ctx, PrintPath path);

}  // namespace quillet
