// The two main-screen operations the whole program shares.
#pragma once

namespace quillet {

struct Context;

// Blanks the prompt area: rows 15 and 16, columns 49 to 76.
void ClearPromptArea(Context& ctx);
// Console colours of the values and the file name: yellow on blue, or
// white on black.
void SetValueTextColours(Context& ctx);
// Closes CurrentText, gives the user's screen back and ends with code 0.
[[noreturn]] void ExitProgram(Context& ctx);

}  // namespace quillet
