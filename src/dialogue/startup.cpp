// Start-up and the main screen. The main screen lives inside the frame the
// title box leaves (columns 4 to 77, rows 5 to 19): a heading, the message
// area, the file line, the settings and prompt areas, and the key line.
#include "dialogue/startup.h"

#include <string>

#include "core/context.h"
#include "core/screen_areas.h"
#include "dialogue/dialogue_loop.h"
#include "screens/title_box.h"

namespace quillet {

namespace {

bool Is(char c, char upper) {
  return c == upper || c == upper - 'A' + 'a';
}

// Adapters that show colour; EGA and Hercules monochrome and no adapter do not.
bool IsColourAdapter(DisplayAdapter d) {
  switch (d) {
    case DisplayAdapter::Cga:
    case DisplayAdapter::Mcga:
    case DisplayAdapter::Ega:
    case DisplayAdapter::Ega64:
    case DisplayAdapter::Ibm8514:
    case DisplayAdapter::Att400:
    case DisplayAdapter::Vga:
    case DisplayAdapter::Pc3270:
      return true;
    default:
      return false;
  }
}

void DrawSeparator(Context& ctx, int row) {
  const uint8_t a = ctx.Attr(0x1F, 0x0F);
  WriteAt(ctx.dos, row, 4, a, "\xC7");
  FillBlock(ctx.dos, row, 5, 1, 72, a, 0xC4);
  WriteAt(ctx.dos, row, 77, a, "\xB6");
}

// Program name, version and purpose, centred on row 6.
void DrawHeading(Context& ctx) {
  const std::string name = kProgramName;
  const std::string version = std::string("  ") + kProgramVersion + "  ";
  const std::string purpose = "prints text files on a dot-matrix printer";
  const int length = static_cast<int>(name.size() + version.size() + purpose.size());
  const int start = (5 + 76 - 1 - length) / 2 + 1;
  WriteAt(ctx.dos, 6, start, ctx.Attr(0x1E, 0x0F), name);
  WriteNext(ctx.dos, ctx.Attr(0x1A, 0x0F), version);
  WriteNext(ctx.dos, ctx.Attr(0x1E, 0x0F), purpose);
}

void DrawKeyLine(Context& ctx) {
  static constexpr const char* kPieces[][2] = {
      {" F1", "-Print   "},     {"F4", "-stack file   "}, {"SpaceBar", "-Back up   "},
      {"S", "-set printer   "}, {"Esc", "-Exit "},
  };
  const uint8_t key = ctx.Attr(0x74, 0x70);
  const uint8_t text = 0x70;
  WriteAt(ctx.dos, 18, 5, key, kPieces[0][0]);
  WriteNext(ctx.dos, text, kPieces[0][1]);
  for (int i = 1; i < 5; ++i) {
    WriteNext(ctx.dos, key, kPieces[i][0]);
    WriteNext(ctx.dos, text, kPieces[i][1]);
  }
}

}  // namespace

void ReadSwitches(Context& ctx) {
  ctx.ToshibaMode = false;
  ctx.PrinterModesEnabled = true;
  ctx.FileMask = "*.*";
  ctx.ColorDisplay = true;

  if (ParamCount(ctx.dos) >= 1) {
    // Only the first character of each of the first two parameters counts.
    const std::string p1 = ParamStr(ctx.dos, 1);
    const std::string p2 = ParamStr(ctx.dos, 2);
    const char a = p1.empty() ? '\0' : p1[0];
    const char b = p2.empty() ? '\0' : p2[0];
    if (Is(a, 'S') || Is(b, 'S')) {
      ctx.PrinterModesEnabled = false;
      ctx.ToshibaMode = false;
      WriteConsoleLine(ctx.dos, "Printer modes disabled.");
      Pause(ctx.dos, 1000);
    } else if (Is(a, 'T') || Is(b, 'T')) {
      ctx.ToshibaMode = true;
      WriteConsoleLine(ctx.dos, "Toshiba modes enabled.");
      Pause(ctx.dos, 1000);
    }
    if (Is(a, 'M') || Is(b, 'M')) ctx.ColorDisplay = false;
  }
  if (ctx.ColorDisplay) ctx.ColorDisplay = IsColourAdapter(DetectDisplay(ctx.dos));
}

void DrawMainScreen(Context& ctx) {
  const uint8_t frame = ctx.Attr(0x1F, 0x0F);
  const uint8_t value = ctx.Attr(0x1E, 0x0F);
  for (int row : {7, 12, 14, 17}) DrawSeparator(ctx, row);
  DrawHeading(ctx);
  WriteAt(ctx.dos, 14, 48, frame, "\xC2");
  WriteAt(ctx.dos, 15, 48, frame, "\xB3");
  WriteAt(ctx.dos, 16, 48, frame, "\xB3");
  WriteAt(ctx.dos, 17, 48, frame, "\xC1");
  DrawKeyLine(ctx);
  WriteAt(ctx.dos, 13, 6, frame, "File:");
  WriteAt(ctx.dos, 15, 6, frame, "Tab size:");
  WriteAt(ctx.dos, 15, 26, frame, "Pad size:");
  WriteAt(ctx.dos, 16, 6, frame, "Mash text:");
  WriteAt(ctx.dos, 16, 26, frame, "Page numbers:");
  WriteAt(ctx.dos, 15, 16, value, "8");
  WriteAt(ctx.dos, 15, 36, value, "0");
  WriteAt(ctx.dos, 16, 17, value, "No ");
}

void StartUp(Context& ctx) {
  SaveScreen(ctx.dos, 1);
  SetCursor(ctx.dos, 0x2000);
  ctx.CurrentJob.FileIndex = 1;
  ctx.StackIndex = 1;
  ctx.CurrentJob.Style = '0';
  ctx.CurrentJob.ProgressCells = 0;
  ctx.CurrentJob.QuitFile = false;
  ctx.DriveChosen = false;
  ResetStack(ctx);
  ResetWorkingSettings(ctx);
  ReadSwitches(ctx);
  ShowTitleBox(ctx);
  FlushKeyboard(ctx.dos);
  DrawMainScreen(ctx);
}

void RunProgram(Context& ctx) {
  StartUp(ctx);
  DialogueLoop(ctx);
  ExitProgram(ctx);
}

}  // namespace quillet
