// Start-up and the main screen. The main screen lives inside the frame the
// title box leaves (columns 4 to 77, rows 5 to 19): a heading, the message
// area, the file line, the settings and prompt areas, and the key line.
#include "dialogue/startup.h"

#include <string>
#include <vector>

#include "core/context.h"
#include "core/screen_areas.h"
#include "dialogue/command_line.h"
#include "dialogue/dialogue_loop.h"
#include "platform/console/backend.h"
#include "platform/console/keys.h"
#include "platform/console/screen.h"
#include "platform/console/sound.h"
#include "platform/printers/printer_family.h"
#include "platform/printers/printer_port.h"
#include "printing/styles.h"
#include "screens/title_box.h"

namespace quillet {

namespace {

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
  const uint8_t a = Colour(ctx, Role::Frame);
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
  WriteAt(ctx.dos, kHeadingRow, start, Colour(ctx, Role::Value), name);
  WriteNext(ctx.dos, Colour(ctx, Role::Emphasis), version);
  WriteNext(ctx.dos, Colour(ctx, Role::Value), purpose);
}

void DrawKeyLine(Context& ctx) {
  static constexpr const char* kPieces[][2] = {
      {" F1", "-Print   "},     {"F4", "-stack file   "}, {"SpaceBar", "-Back up   "},
      {"S", "-set printer   "}, {"Esc", "-Exit "},
  };
  const uint8_t key = Colour(ctx, Role::KeyLineKey);
  const uint8_t text = Colour(ctx, Role::KeyLineWords);
  WriteAt(ctx.dos, kKeyLineRow, 5, key, kPieces[0][0]);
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

  std::vector<std::string> args;
  for (int n = 1; n <= ParamCount(ctx.dos); ++n) args.push_back(ParamStr(ctx.dos, n));
  // The file to print is no switch; of the other parameters only the first
  // character of each of the first two counts. QUILLET_PRINTER_TYPE=toshiba
  // does what the T switch does.
  CommandLine line = ReadCommandLine(args);
  ctx.StartFile = std::move(line.file);
  const Switches s = ReadSwitchLetters(line.switches.size() > 0 ? line.switches[0] : "",
                                       line.switches.size() > 1 ? line.switches[1] : "");
  if (s.printerModesOff) {
    ctx.PrinterModesEnabled = false;
    WriteConsoleLine(ctx.dos, "Printer modes disabled.");
    Pause(ctx.dos, 1000);
  } else if (s.toshiba || ctx.PrinterType == PrinterFamily::Toshiba) {
    ctx.ToshibaMode = true;
    WriteConsoleLine(ctx.dos, "Toshiba modes enabled.");
    Pause(ctx.dos, 1000);
  }
  if (s.monochrome) ctx.ColorDisplay = false;
  // A form too short for a mashed sheet turns mashing off for the run.
  if (ctx.PrinterModesEnabled && !FormHoldsMashedSheet(ctx.SetUp.form)) {
    WriteConsoleLine(ctx.dos, "No mashed text: a mashed sheet needs a form of 52 lines.");
    Pause(ctx.dos, 1000);
  }
  if (ctx.ColorDisplay) ctx.ColorDisplay = IsColourAdapter(DetectDisplay(ctx.dos));
  SetPrinterFamily(ctx.dos, FamilyOf(ctx));
}

void DrawMainScreen(Context& ctx) {
  const uint8_t frame = Colour(ctx, Role::Frame);
  const uint8_t label = Colour(ctx, Role::FieldLabel);
  for (int row : {7, 12, 14, 17}) DrawSeparator(ctx, row);
  DrawHeading(ctx);
  WriteAt(ctx.dos, 14, 48, frame, "\xC2");
  WriteAt(ctx.dos, 15, 48, frame, "\xB3");
  WriteAt(ctx.dos, 16, 48, frame, "\xB3");
  WriteAt(ctx.dos, 17, 48, frame, "\xC1");
  DrawKeyLine(ctx);
  WriteAt(ctx.dos, kFileLineRow, 6, label, "File:");
  WriteAt(ctx.dos, 15, 6, label, "Tab size:");
  WriteAt(ctx.dos, 15, 26, label, "Pad size:");
  WriteAt(ctx.dos, 16, 6, label, "Mash text:");
  WriteAt(ctx.dos, 16, 26, label, "Page numbers:");
  WriteField(ctx, Field::Tab, "8");
  WriteField(ctx, Field::Pad, "0");
  WriteField(ctx, Field::Mash, "No ");
}

void StartUp(Context& ctx) {
  SaveScreen(ctx.dos, kUserScreenSlot);
  SetCursor(ctx.dos, kCursorHidden);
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
