// The printer mode menu: a choice of five print styles sent to the printer
// at once and kept for the file being set up, or 0 to leave unchanged.
#include "printing/mode_menu.h"

#include <string>

#include "core/context.h"
#include "core/screen_areas.h"
#include "platform/console/keys.h"
#include "platform/console/screen.h"
#include "platform/console/sound.h"
#include "platform/files/disk.h"
#include "platform/os/io_code.h"
#include "platform/printers/printer_port.h"
#include "printing/styles.h"

namespace quillet {

namespace {

constexpr int kAnswerRow = 18;
constexpr int kAnswerCol = 44;

void DrawMenu(Context& ctx) {
  Platform& dos = ctx.dos;
  const uint8_t entry = Colour(ctx, Role::PopUpFrame);
  FramedBox(dos, 15, 2, 65, 23, Foreground(entry), Background(entry), 0xB2);
  const uint8_t heading = Colour(ctx, Role::PopUpHeading);
  const uint8_t note = Colour(ctx, Role::PopUpNote);
  WriteCentred(dos, 4, 1, 80, heading, "Press the number for the mode you want.");
  WriteCentred(dos, 5, 1, 80, heading,
               ctx.ToshibaMode ? "You must have a Toshiba printer."
                               : "You must have an Epson or compatible printer.");
  WriteCentred(dos, 7, 1, 80, note, "12 cpi prints a maximum 96 characters per line.");
  WriteCentred(dos, 8, 1, 80, note, "Condensed prints 137 characters maximum.");
  WriteCentred(dos, 9, 1, 80, note, "Reset for standard 10 cpi 80 character mode.");
  WriteAt(dos, 11, 29, entry, "1. 12 cpi NLQ");
  WriteAt(dos, 12, 29, entry, "2. 12 cpi draft");
  WriteAt(dos, 13, 29, entry, "3. Condensed");
  WriteAt(dos, 14, 29, entry, "4. Reset NLQ");
  WriteAt(dos, 15, 29, entry, "5. Reset draft");
  WriteAt(dos, 16, 29, entry, "0. Exit (No change)");
  WriteAt(dos, kAnswerRow, 30, heading, "Enter Choice:");
}

void WriteAnswer(Context& ctx, char ch) {
  WriteAt(ctx.dos, kAnswerRow, kAnswerCol, Colour(ctx, Role::PopUpLabel), std::string(1, ch));
}

// One key; an extended key is read whole and given as 0, so that its scan
// code never counts as a digit of its own.
uint8_t ReadWholeKey(Context& ctx) {
  return ReadKey(ctx.dos).ch;
}

char ReadChoice(Context& ctx) {
  for (;;) {
    const uint8_t key = ReadWholeKey(ctx);
    if (key >= '0' && key <= '5') return static_cast<char>(key);
  }
}

// The family reset and the style's sequence; true when both writes went
// through and the printer says it is ready.
bool SendChoice(Context& ctx, char style) {
  IoCodes failed = IoCodes::Ok;
  SendSequence(ctx, FamilyReset(ctx));
  if (IoCode(ctx.dos) != IoCodes::Ok) failed = IoCode(ctx.dos);
  SendSequence(ctx, StyleSequence(ctx, style));
  if (IoCode(ctx.dos) != IoCodes::Ok) failed = IoCode(ctx.dos);
  return failed == IoCodes::Ok && PrinterReady(ctx.dos);
}

void PrinterNotReady(Context& ctx) {
  Platform& dos = ctx.dos;
  const uint8_t attr = Colour(ctx, Role::PopUpFrame);
  WriteAt(dos, 20, 26, attr, "Printer not on, or not ready.");
  WriteAt(dos, 21, 32, attr, "(Press any key)");
  StartTone(dos, 600);
  Pause(dos, 100);
  StopTone(dos);
  ReadWholeKey(ctx);
  FillBlock(dos, 20, 22, 2, 33, Colour(ctx, Role::PopUpBlank), ' ');
}

}  // namespace

void PrinterModeMenu(Context& ctx) {
  Platform& dos = ctx.dos;
  SaveScreen(dos, kModeMenuSlot);
  DrawMenu(ctx);
  for (;;) {
    WriteAnswer(ctx, ' ');
    MoveCursor(dos, kAnswerCol, kAnswerRow);
    const char choice = ReadChoice(ctx);
    if (choice == '0') {
      WriteAnswer(ctx, choice);
      Pause(dos, 500);
      break;
    }
    // Stored before anything is sent, and kept even when the printer
    // turns out not to be ready.
    ctx.CurrentJob.Style = choice;
    ctx.WorkingSettings().Style = choice;
    const bool ready = SendChoice(ctx, choice);
    WriteAnswer(ctx, choice);
    if (ready) {
      Pause(dos, 500);
      break;
    }
    PrinterNotReady(ctx);
  }
  RestoreScreen(dos, kModeMenuSlot);
}

}  // namespace quillet
