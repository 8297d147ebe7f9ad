// The four setting prompts: tab size, left-margin pad, mashed text and page
// numbers. Each writes its value into WorkingSettings and CurrentJob side by
// side and leaves a StepCode; F1, F4, space, Esc and S act alike in all four.
#pragma once

namespace quillet {

struct Context;

void AskTabSize(Context& ctx);
void AskPadSize(Context& ctx);
void AskMash(Context& ctx);
void AskPageNumbers(Context& ctx);

}  // namespace quillet
