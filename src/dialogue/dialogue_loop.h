// The dialogue's spine: the per-file steps, their StepCodes, stacking a
// file, printing one or two files, and the closing screen.
#pragma once

namespace quillet {

struct Context;

enum class LoopState {
  FileStart,
  TabStep,
  PadStep,
  MashStep,
  PageStep,
  FinalChoice,
  PrintDecision,
  PrintStack,
  Finish,
};

// Runs from the first file's start to the end of the program.
[[noreturn]] void DialogueLoop(Context& ctx);

// One state's work; returns the next state. Finish and every Esc end the
// program through ExitProgram.
LoopState RunLoopState(Context& ctx, LoopState state);

}  // namespace quillet
