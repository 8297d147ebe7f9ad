// One file's print settings, the two-slot file stack, and CurrentJob: the
// working state of the one file being set up or printed, which the dialogue,
// the survey, the job runner and the print paths all read and update.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/print_settings.h"
#include "platform/text/text_file.h"

namespace quillet {

struct Context;

// The settings fields (TabSize, PadSize, ProgressStep, EmbeddedFormFeeds,
// MashText, PageNumbers, Style) are the PrintSettings it is made of, so a
// slot loads in one assignment. Its Path and ShortName are only what the
// last loaded slot held: the name the program works with is CurrentFileName.
struct CurrentJobState : PrintSettings {
  PrintSettings& Settings() { return *this; }
  const PrintSettings& Settings() const { return *this; }

  bool LineTooWide = false;
  bool QuitFile = false;
  uint8_t PrintKey = 'A';
  int64_t ProgressCount = 0;
  int ProgressCells = 0;
  int FileIndex = 1;
  std::string CurrentFileName;  // at most 65 characters
  TextInput CurrentText;
  std::string LineBuffer;  // at most 250 characters
};

// StepCode values.
enum class StepCodes : int {
  GoOn = 0,
  BackUp = -1,
  PrintNow = 5,
  Stack = 10,
};

constexpr size_t kMaxPathLength = 65;
constexpr size_t kMaxShortName = 13;

// The defaults into slots 1 and 2 (start-up).
void ResetStack(Context& ctx);
// The defaults into WorkingSettings (start-up and every file).
void ResetWorkingSettings(Context& ctx);
// F4: while StackIndex is below 3, WorkingSettings into slot StackIndex,
// StackIndex + 1, StepCode 10.
void StackWorking(Context& ctx);
// F1: WorkingSettings into slot StackIndex, + 1 unless it is 1, StepCode 5.
void CommitWorking(Context& ctx);
// Slot n into CurrentJob; ProgressCount 0.
void LoadSlot(Context& ctx, int n);

// Path, ShortName and CurrentFileName from a chosen name, with their cuts.
void SetChosenName(Context& ctx, const std::string& chosen);

}  // namespace quillet
