// The moments the style sequences are sent in the dialogue's run, and the
// width check on the current job.
#include "printing/styles.h"

#include <string>

#include "core/context.h"
#include "core/program.h"
#include "engine/printer_setup.h"
#include "platform/printers/printer_port.h"

namespace quillet {

PrinterFamily FamilyOf(const Context& ctx) {
  if (ctx.ToshibaMode) return PrinterFamily::Toshiba;
  return ctx.PrinterType == PrinterFamily::Escp2 ? PrinterFamily::Escp2 : PrinterFamily::Epson;
}

std::string_view StyleSequence(const Context& ctx, char style) {
  return StyleSequence(FamilyOf(ctx), style);
}

std::string_view FamilyReset(const Context& ctx) {
  return FamilyReset(FamilyOf(ctx));
}

std::string_view FamilyMash(const Context& ctx) {
  return FamilyMash(FamilyOf(ctx));
}

void SendSequence(Context& ctx, std::string_view sequence) {
  // Sent blind: a printer that is off must not stop a sequence. A reset
  // starts the printer's set-up anew, and the program's own set-up (form
  // length, character table) follows it.
  (void)PrinterWriteSetUp(ctx.dos, sequence, sequence == FamilyReset(ctx));
  if (ResetsPrinter(FamilyOf(ctx), sequence)) {
    const std::string setUp = SetUpBytes(ctx.SetUp);
    if (!setUp.empty()) (void)PrinterWriteSetUp(ctx.dos, setUp, false);
  }
}

void SendStyle(Context& ctx, char style) {
  // The S switch keeps ToshibaMode off, so only the Epson branch needs the
  // PrinterModesEnabled test.
  if (!ctx.ToshibaMode && !ctx.PrinterModesEnabled) return;
  SendSequence(ctx, FamilyReset(ctx));
  SendSequence(ctx, StyleSequence(ctx, style));
}

std::string_view JobEndSequence(const Context& ctx) {
  // The S switch keeps ToshibaMode off, so only the Epson branch needs the
  // PrinterModesEnabled test.
  if (!ctx.ToshibaMode && !ctx.PrinterModesEnabled) return {};
  return FamilyReset(ctx);
}

void SendJobEnd(Context& ctx) {
  const std::string_view reset = JobEndSequence(ctx);
  if (!reset.empty()) SendSequence(ctx, reset);
}

void CheckLineWidth(Context& ctx) {
  // With the S switch nothing else sets the flag, so it stays as it is.
  if (!ctx.PrinterModesEnabled) return;
  auto& job = ctx.CurrentJob;
  job.LineTooWide = WrapsOnPaper(job.LineBuffer, job.PadSize, job.TabSize, job.Style);
}

}  // namespace quillet
