// Start-up: the user's screen saved, the switches read, colour or
// monochrome chosen, the title shown and the main screen drawn.
#pragma once

#include "core/program.h"

namespace quillet {

struct Context;

// Sets ToshibaMode, PrinterModesEnabled, FileMask and ColorDisplay from the
// first characters of parameters 1 and 2 (the file to print, when one is
// named, left out) and from the display, and StartFile to that file.
void ReadSwitches(Context& ctx);
// The main screen inside the title box's frame.
void DrawMainScreen(Context& ctx);
// Everything before the dialogue loop, in its order.
void StartUp(Context& ctx);
// The whole program: start-up, then the dialogue. Ends through Terminate.
[[noreturn]] void RunProgram(Context& ctx);

}  // namespace quillet
