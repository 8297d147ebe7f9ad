// The first step for every file: the browser, the chosen name, its opening,
// and the file mask pop-up.
#pragma once

namespace quillet {

struct Context;

// Returns with a file chosen and opened as CurrentText; ends the program on
// Esc at the mask question.
void FileNameStep(Context& ctx);
void NewMaskPrompt(Context& ctx);
void MaskEntry(Context& ctx);

}  // namespace quillet
