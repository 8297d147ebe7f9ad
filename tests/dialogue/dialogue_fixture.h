// The state the dialogue is in just before the tab step: the main screen
// drawn, the user's screen in slot 1, a file chosen, opened and surveyed.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dialogue/startup.h"
#include "intake/survey.h"
#include "support/rig.h"

namespace quillet::test {

// The file name step's work: DOC.TXT written, chosen and opened on the main screen.
inline void ChooseAndOpen(Rig& rig, const std::string& text) {
  rig.c.Write("DOC.TXT", text);
  Context& ctx = *rig.ctx;
  SaveScreen(ctx.dos, 1);
  DrawMainScreen(ctx);
  SetChosenName(ctx, "C:\\DOC.TXT");
  ctx.CurrentJob.CurrentText.Assign("C:\\DOC.TXT");
  ASSERT_EQ(ctx.CurrentJob.CurrentText.Reset(ctx.dos), IoCodes::Ok);
}

// Lines "line 1" to "line n", each ended by CR LF: 20000 of them make about
// 230 KB, several of the reader's blocks.
inline std::string Numbered(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + "\r\n";
  return s;
}

inline void PrepareChosenFile(Rig& rig, const std::string& text) {
  ChooseAndOpen(rig, text);
  Context& ctx = *rig.ctx;
  ApplyIntake(ctx, SurveyFile(ctx));
  ctx.SurveyedTabSize = ctx.CurrentJob.TabSize;
}

}  // namespace quillet::test
