// The job table: both stacked files and their settings over the main
// screen, with the question whether to print them; and the closing beep
// that follows any print.
#include "dialogue/job_table.h"

#include <cctype>
#include <string>

#include "core/context.h"
#include "core/screen_areas.h"
#include "platform/console/keys.h"
#include "platform/console/screen.h"
#include "platform/console/sound.h"
#include "printing/job_runner.h"
#include "printing/styles.h"

namespace quillet {

namespace {

const char* YesNoWord(char answer) {
  if (answer == 'Y') return "Yes";
  if (answer == 'N') return "No";
  return "";
}

// A mashed file is named "Mashed" whatever style it holds.
const char* StyleWord(const PrintSettings& s) {
  if (s.MashText == 'Y') return "Mashed";
  const StyleInfo* style = FindStyle(s.Style);
  return style ? style->jobName : "";
}

// One slot's row: the number at column 9, the values under their headings.
void WriteJobRow(Context& ctx, int slot, int row) {
  Platform& dos = ctx.dos;
  const PrintSettings& s = ctx.Slots[slot];
  SetConsoleColours(ctx, Role::PopUpLabel);
  MoveCursor(dos, 9, row);
  WriteConsole(dos, std::to_string(slot) + ".");
  SetConsoleColours(ctx, Role::PopUpValue);
  WriteAtXY(dos, 12, row, s.ShortName);
  WriteAtXY(dos, 28, row, std::to_string(s.TabSize));
  WriteAtXY(dos, 36, row, std::to_string(s.PadSize));
  WriteAtXY(dos, 44, row, YesNoWord(s.MashText));
  WriteAtXY(dos, 53, row, YesNoWord(s.PageNumbers));
  WriteAtXY(dos, 64, row, StyleWord(s));
}

// Waits for Enter, Y or N (either case) and gives 'Y' or 'N'. The second
// half of an extended key is dropped, so that a key such as Alt-F7 (whose
// scan code reads as "n") cannot answer the question.
char ReadYesOrNo(Context& ctx) {
  for (;;) {
    const Key key = ReadKey(ctx.dos);
    if (key.Extended()) continue;
    const int upper = std::toupper(key.ch);
    if (key.ch == kKeyEnter || upper == 'Y') return 'Y';
    if (upper == 'N') return 'N';
  }
}

}  // namespace

void ShowJobTable(Context& ctx) {
  Platform& dos = ctx.dos;
  SaveScreen(dos, kJobTableSlot);
  // The table stands over the file line: what the line shows of the last
  // file (its name, its "UTF-8" tag beyond the frame) goes with it.
  ClearFileLine(ctx);
  const uint8_t frame = Colour(ctx, Role::PopUpFrame);
  FramedBox(dos, 6, 7, 75, 16, Foreground(frame), Background(frame), 2);
  WriteAt(dos, 10, 12, Colour(ctx, Role::PopUpLabel), "File name      Tab     Pad     ");
  WriteNext(dos, Colour(ctx, Role::PopUpLabel), "Mash     Page #s     Style");
  WriteAt(dos, 8, 21, Colour(ctx, Role::PopUpQuestion), "Two files to print. Continue? ([Y],N)");
  for (int slot = 1, row = 12; slot <= 2; ++slot, row += 2) WriteJobRow(ctx, slot, row);
  SetCursor(dos, kCursorHidden);

  if (ReadYesOrNo(ctx) == 'N') ExitProgram(ctx);
  RestoreScreen(dos, kJobTableSlot);
  RunPrintJob(ctx);
}

void ClosingBeep(Context& ctx) {
  for (int hz = 400; hz < 900; hz += 50) {
    StartTone(ctx.dos, hz);
    Pause(ctx.dos, 35);
  }
  StopTone(ctx.dos);
}

}  // namespace quillet
