// The file name step: the browser over the main screen with the current
// mask, the chosen name into CurrentFileName, Path and ShortName, the name on
// the file line, and the opening of CurrentText. A name that cannot be opened
// is reported in the message area and the browser opens again, so the step
// only ever returns with CurrentText open.
#include "intake/file_name_step.h"

#include <string_view>

#include "browser/browser.h"
#include "core/context.h"
#include "core/screen_areas.h"

namespace quillet {

namespace {

// The value fields, the message area and the file line as they look before a
// file is chosen.
void ClearForNewFile(Context& ctx) {
  Platform& p = ctx.dos;
  const uint8_t blank = ctx.Attr(0x11, 0x00);
  const uint8_t value = ctx.Attr(0x1E, 0x0F);
  ClearPromptArea(ctx);
  WriteAt(p, 15, 40, blank, "   ");
  WriteAt(p, 16, 17, value, "No ");
  WriteAt(p, 16, 40, value, "Yes");
  FillBlock(p, 9, 8, 2, 65, blank, ' ');
  FillBlock(p, 13, 12, 1, 65, blank, ' ');
}

void ShowChosenName(Context& ctx) {
  Platform& p = ctx.dos;
  SetCursor(p, 0x2000);
  SetValueTextColours(ctx);
  WriteAtXY(p, 12, 13, ctx.CurrentJob.CurrentFileName);
}

}  // namespace

void ReportOpenFailure(Context& ctx, std::string_view message) {
  Platform& p = ctx.dos;
  WriteCentred(p, 9, 1, 80, ctx.Attr(0x1E, 0x0F), message);
  ErrorBuzz(ctx);
  (void)ReadKeyChar(p);
  FillBlock(p, 9, 7, 2, 68, ctx.Attr(0x11, 0x00), ' ');
}

void ErrorBuzz(Context& ctx) {
  Platform& p = ctx.dos;
  for (int i = 0; i < 10; ++i) {
    StartTone(p, 50);
    Pause(p, 10);
    StartTone(p, 60);
    Pause(p, 10);
    StartTone(p, 70);
    Pause(p, 10);
  }
  StopTone(p);
}

void FileNameStep(Context& ctx) {
  for (;;) {
    ClearForNewFile(ctx);

    BrowserSettings settings;
    ResetBrowserSettings(settings, ctx.ColorDisplay);
    const BrowseResult browsed = BrowseFiles(ctx.dos, settings, ctx.FileMask);

    SetChosenName(ctx, browsed.ChosenName);
    if (!ctx.PrinterModesEnabled) WriteAt(ctx.dos, 16, 17, ctx.Attr(0x1E, 0x0F), "N/A");

    if (browsed.BrowseCode != BrowseCodes::Chosen) {
      NewMaskPrompt(ctx);  // returns only with a new mask
      continue;
    }

    ShowChosenName(ctx);
    TextInput& text = ctx.CurrentJob.CurrentText;
    text.Assign(ctx.CurrentJob.CurrentFileName);
    const IoCodes code = text.Reset(ctx.dos);
    ctx.dos.ioCode = code;
    if (code == IoCodes::Ok) return;

    // Nothing after this step may find CurrentText half open.
    if (text.IsOpen()) text.Close();
    const bool cut = browsed.ChosenName.size() > kMaxPathLength;
    if (code == IoCodes::FileNotFound || code == IoCodes::PathNotFound || cut) {
      // The name was cut to 65 characters and names nothing now, or only a
      // directory on the way (or the file went away after it was listed).
      ReportOpenFailure(ctx, "File name too long. Press any key.");
    } else {
      ReportOpenFailure(ctx, kCannotOpenMessage);
    }
  }
}

void NewMaskPrompt(Context& ctx) {
  Platform& p = ctx.dos;
  SetCursor(p, 0x2000);
  WriteAt(p, 9, 20, ctx.Attr(0x1E, 0x07), "Press ");
  WriteNext(p, ctx.Attr(0x1A, 0x0F), "M ");
  WriteNext(p, ctx.Attr(0x1E, 0x07), "for new file mask, or ");
  WriteNext(p, ctx.Attr(0x1F, 0x0F), "Esc ");
  WriteNext(p, ctx.Attr(0x1E, 0x07), "to quit.");
  for (;;) {
    const uint8_t key = ReadKeyChar(p);
    if (key == 0) {
      // An extended key as a whole is ignored: Right arrow's scan code is
      // the letter M and must not open the mask pop-up.
      ReadKeyChar(p);
      continue;
    }
    if (key == 'M' || key == 'm') break;
    if (key == 27) {
      SetCursor(p, 0);
      ExitProgram(ctx);
    }
  }
  SetCursor(p, 0);
  MaskEntry(ctx);
}

}  // namespace quillet
