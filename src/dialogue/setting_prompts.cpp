// The setting prompts ask in the prompt area (rows 15 and 16, columns 49 to
// 76) and show their values in the settings area. Keys a prompt does not
// accept are ignored without a sound.
#include "dialogue/setting_prompts.h"

#include <cctype>
#include <initializer_list>

#include "core/context.h"
#include "core/screen_areas.h"
#include "intake/survey.h"
#include "platform/console/keys.h"
#include "platform/console/screen.h"
#include "printing/mode_menu.h"

namespace quillet {

namespace {

enum class Outcome { KeepWaiting, Return, Own };

// Reads keys until one of the accepted set arrives (upper-cased first when
// asked); an extended key is returned as 0 with its scan code in scan.
uint8_t ReadAccepted(Context& ctx, std::initializer_list<uint8_t> accepted, bool upper,
                     uint8_t& scan) {
  for (;;) {
    const Key read = ReadKey(ctx.dos);
    const uint8_t key = upper ? static_cast<uint8_t>(std::toupper(read.ch)) : read.ch;
    for (uint8_t a : accepted) {
      if (key != a) continue;
      scan = read.scan;
      return key;
    }
  }
}

// The keys all four prompts treat alike. Own: the key is the prompt's own.
Outcome CommonKey(Context& ctx, uint8_t key, uint8_t scan, bool closeOnSpace) {
  switch (key) {
    case 0:
      if (scan == kScanF4) {
        StackWorking(ctx);
        return ctx.StepCode == StepCodes::Stack ? Outcome::Return : Outcome::KeepWaiting;
      }
      if (scan == kScanF1) {
        CommitWorking(ctx);
        SetCursor(ctx.dos, kCursorHidden);
        return Outcome::Return;
      }
      return Outcome::KeepWaiting;
    case kKeySpace:
      ctx.StepCode = StepCodes::BackUp;
      if (closeOnSpace && ctx.CurrentJob.CurrentText.IsOpen()) ctx.CurrentJob.CurrentText.Close();
      return Outcome::Return;
    case kKeyEsc:
      ExitProgram(ctx);
    case 'S':
    case 's':
      if (ctx.PrinterModesEnabled) PrinterModeMenu(ctx);
      return Outcome::KeepWaiting;
    default:
      return Outcome::Own;
  }
}

constexpr int kPromptEnded = -1;

// Waits for an accepted key and acts on the keys all prompts share. Returns
// the prompt's own key, or kPromptEnded when a shared key ended the prompt.
int OwnKey(Context& ctx, std::initializer_list<uint8_t> accepted, bool upper, bool closeOnSpace) {
  for (;;) {
    uint8_t scan = 0;
    const uint8_t key = ReadAccepted(ctx, accepted, upper, scan);
    switch (CommonKey(ctx, key, scan, closeOnSpace)) {
      case Outcome::Return:
        return kPromptEnded;
      case Outcome::KeepWaiting:
        continue;
      case Outcome::Own:
        return key;
    }
  }
}

const std::initializer_list<uint8_t> kDigitPromptKeys = {
    0, kKeyEnter, kKeyEsc, kKeySpace, '1', '2', '3', '4', '5', '6', '7', '8', '9', 'S', 's'};

}  // namespace

void AskTabSize(Context& ctx) {
  ClearPromptArea(ctx);
  WritePromptLine(ctx, kPromptRow, Role::Value, "Size of tabs.");
  WritePromptLine(ctx, kPromptRow2, Role::Words, "Press <Enter> or 1..9");
  SetCursor(ctx.dos, kCursorNormal);
  MoveCursorToField(ctx, Field::Tab);
  const int key = OwnKey(ctx, kDigitPromptKeys, false, true);
  if (key == kPromptEnded || key == kKeyEnter) return;  // Enter keeps the tab size
  SetCursor(ctx.dos, kCursorHidden);
  const int size = key - '0';
  ctx.WorkingSettings().TabSize = size;
  ctx.CurrentJob.TabSize = size;
  const char digit[2] = {static_cast<char>(key), '\0'};
  WriteField(ctx, Field::Tab, digit);
  if (size != ctx.SurveyedTabSize) {
    ApplyIntake(ctx, SurveyFile(ctx));
    ctx.SurveyedTabSize = size;
  }
}

void AskPadSize(Context& ctx) {
  ClearPromptArea(ctx);
  WritePromptLine(ctx, kPromptRow, Role::Value, Text(ctx, ModeText::PadTitle));
  WritePromptLine(ctx, kPromptRow2, Role::Words, "Press <Enter> or 1..9");
  // The pad starts again at 0 each time the prompt opens.
  WriteField(ctx, Field::Pad, "0");
  ctx.WorkingSettings().PadSize = 0;
  ctx.CurrentJob.PadSize = 0;
  SetCursor(ctx.dos, kCursorNormal);
  MoveCursorToField(ctx, Field::Pad);
  // The space bar does not close the file here.
  const int key = OwnKey(ctx, kDigitPromptKeys, false, false);
  if (key == kPromptEnded || key == kKeyEnter) return;
  const int pad = key - '0';
  ctx.WorkingSettings().PadSize = pad;
  ctx.CurrentJob.PadSize = pad;
  const char digit[2] = {static_cast<char>(key), '\0'};
  WriteField(ctx, Field::Pad, digit);
}

void AskMash(Context& ctx) {
  ClearPromptArea(ctx);
  ctx.WorkingSettings().MashText = 'N';
  ctx.CurrentJob.MashText = 'N';
  ctx.WorkingSettings().PageNumbers = ctx.CurrentJob.EmbeddedFormFeeds ? 'N' : 'Y';
  if (TooWideToMash(ctx)) return;
  if (MashingOff(ctx)) {
    WriteField(ctx, Field::Mash, "N/A");
    return;
  }
  WriteField(ctx, Field::Mash, "No ");
  const uint8_t words = Colour(ctx, Role::Words), answer = Colour(ctx, Role::Value);
  WriteAt(ctx.dos, kPromptRow, 53, words, "Press ");
  WriteNext(ctx.dos, answer, "Y");
  WriteNext(ctx.dos, words, " to mash text");
  WriteAt(ctx.dos, kPromptRow2, 54, Colour(ctx, Role::Key), "<Enter> ");
  WriteNext(ctx.dos, words, "to accept");
  SetCursor(ctx.dos, kCursorNormal);
  MoveCursorToField(ctx, Field::Mash);
  SetValueTextColours(ctx);
  const int key = OwnKey(ctx, {0, kKeyEnter, kKeyEsc, kKeySpace, 'S', 'Y'}, true, false);
  if (key == kPromptEnded || key == kKeyEnter) return;  // Enter: mash stays off
  WriteConsole(ctx.dos, "Yes");
  WriteField(ctx, Field::Page, "N/A");
  WriteField(ctx, Field::Pad, "0");
  ctx.WorkingSettings().MashText = 'Y';
  ctx.CurrentJob.MashText = 'Y';
  ctx.WorkingSettings().PadSize = 0;
  ctx.CurrentJob.PadSize = 0;
  ctx.WorkingSettings().PageNumbers = 'N';
  ctx.WorkingSettings().Style = '0';
  SetCursor(ctx.dos, kCursorHidden);
}

void AskPageNumbers(Context& ctx) {
  if (ctx.CurrentJob.MashText == 'Y' || ctx.CurrentJob.EmbeddedFormFeeds) {
    SetCursor(ctx.dos, kCursorHidden);
    return;
  }
  ClearPromptArea(ctx);
  ctx.WorkingSettings().PageNumbers = 'Y';
  ctx.CurrentJob.PageNumbers = 'Y';
  const uint8_t words = Colour(ctx, Role::Words), answer = Colour(ctx, Role::Value);
  WriteAt(ctx.dos, kPromptRow, kPromptLeft, words, "Press ");
  WriteNext(ctx.dos, answer, "N");
  WriteNext(ctx.dos, words, " for no page numbers");
  WritePromptLine(ctx, kPromptRow2, Role::Key, "F1 to print");
  SetCursor(ctx.dos, kCursorNormal);
  MoveCursorToField(ctx, Field::Page);
  SetValueTextColours(ctx);
  WriteConsole(ctx.dos, "Yes");
  MoveCursorToField(ctx, Field::Page);
  if (OwnKey(ctx, {0, kKeyEsc, kKeySpace, 'N', 'S'}, true, false) == kPromptEnded) return;
  WriteConsole(ctx.dos, "No ");
  ctx.WorkingSettings().PageNumbers = 'N';
  ctx.CurrentJob.PageNumbers = 'N';
  SetCursor(ctx.dos, kCursorHidden);
}

}  // namespace quillet
