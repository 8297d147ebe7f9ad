#include "core/screen_areas.h"

#include "core/context.h"

namespace quillet {

void ClearPromptArea(Context& ctx) {
  FillBlock(ctx.dos, 15, 49, 2, 28, ctx.Attr(0x11, 0x00), ' ');
}

void SetValueTextColours(Context& ctx) {
  SetTextColor(ctx.dos, ctx.ColorDisplay ? 14 : 15);
  SetTextBackground(ctx.dos, ctx.ColorDisplay ? 1 : 0);
}

void ExitProgram(Context& ctx) {
  if (ctx.CurrentJob.CurrentText.IsOpen()) ctx.CurrentJob.CurrentText.Close();
  NormalAttribute(ctx.dos);
  SetCursor(ctx.dos, 0);
  RestoreScreen(ctx.dos, 1);
  Terminate(ctx.dos, 0);
}

}  // namespace quillet
