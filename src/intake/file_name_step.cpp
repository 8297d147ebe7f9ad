// The file name step: the browser over the main screen with the current
// mask, the chosen name into CurrentFileName, Path and ShortName, the name on
// the file line, and the opening of CurrentText. A name that cannot be opened
// is reported in the message area and the browser opens again, so the step
// only ever returns with CurrentText open.
#include "intake/file_name_step.h"

#include <string>
#include <string_view>

#include "browser/browser.h"
#include "core/context.h"
#include "core/screen_areas.h"
#include "platform/console/keys.h"
#include "platform/console/screen.h"
#include "platform/console/sound.h"
#include "platform/files/disk.h"
#include "platform/os/io_code.h"
#include "platform/text/text_file.h"

namespace quillet {

namespace {

// The value fields, the message area and the file line as they look before a
// file is chosen.
void ClearForNewFile(Context& ctx) {
  ClearPromptArea(ctx);
  // Three cells of the settings area right of the pad field.
  WriteAt(ctx.dos, 15, 40, Colour(ctx, Role::Blank), "   ");
  WriteField(ctx, Field::Mash, "No ");
  WriteField(ctx, Field::Page, "Yes");
  ClearMessageArea(ctx);
  ClearFileLine(ctx);
}

void ShowChosenName(Context& ctx) {
  SetCursor(ctx.dos, kCursorHidden);
  WriteFileLine(ctx, ctx.CurrentJob.CurrentFileName);
}

// The file named on the command line, in place of the browser: chosen by
// its DOS name, held by its host path. False (reported) when it cannot be
// opened now; the browser follows then.
bool TakeStartFile(Context& ctx) {
  const std::string host = std::move(ctx.StartFile);
  ctx.StartFile.clear();
  std::string dosName;
  const IoCodes named = DosNameOfHostFile(ctx.dos, host, dosName);
  SetChosenName(ctx, named == IoCodes::Ok ? dosName : std::string());
  if (!ctx.PrinterModesEnabled) WriteField(ctx, Field::Mash, "N/A");
  ShowChosenName(ctx);
  TextInput& text = ctx.CurrentJob.CurrentText;
  text.Assign(ctx.CurrentJob.CurrentFileName);
  text.Hold(HoldHostFile(host));
  if (named == IoCodes::Ok && text.Reset(ctx.dos) == IoCodes::Ok) {
    ctx.CurrentJob.ChosenFile = text.Held();
    ctx.WorkingSettings().ChosenFile = text.Held();
    return true;
  }
  if (text.IsOpen()) text.Close();
  ReportOpenFailure(ctx, kCannotOpenMessage);
  return false;
}

}  // namespace

void ReportOpenFailure(Context& ctx, std::string_view message) {
  WriteMessageLine(ctx, kMessageRow, Role::Value, message);
  ErrorBuzz(ctx);
  (void)ReadKeyChar(ctx.dos);
  ClearMessageArea(ctx);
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
  if (!ctx.StartFile.empty()) {
    ClearForNewFile(ctx);
    if (TakeStartFile(ctx)) return;
  }
  for (;;) {
    ClearForNewFile(ctx);

    BrowserSettings settings;
    ResetBrowserSettings(settings, ctx.ColorDisplay);
    const BrowseResult browsed = BrowseFiles(ctx.dos, settings, ctx.FileMask);

    SetChosenName(ctx, browsed.ChosenName);
    if (!ctx.PrinterModesEnabled) WriteField(ctx, Field::Mash, "N/A");

    if (browsed.BrowseCode != BrowseCodes::Chosen) {
      NewMaskPrompt(ctx);  // returns only with a new mask
      continue;
    }

    ShowChosenName(ctx);
    TextInput& text = ctx.CurrentJob.CurrentText;
    const bool cut = browsed.ChosenName.size() > kMaxPathLength;
    // The file the listing showed under the bar, by its host name: an alias
    // counted again now could fall to a file made since the listing. A cut
    // name is opened as cut.
    text.Assign(ctx.CurrentJob.CurrentFileName, cut ? "" : browsed.ChosenHostName);
    const IoCodes code = text.Reset(ctx.dos);  // IoCode holds it too
    if (code == IoCodes::Ok) {
      // From here to the print the name stands for this very file.
      ctx.CurrentJob.ChosenFile = text.Held();
      ctx.WorkingSettings().ChosenFile = text.Held();
      return;
    }

    // Nothing after this step may find CurrentText half open.
    if (text.IsOpen()) text.Close();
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
  SetCursor(p, kCursorHidden);
  const uint8_t words = Colour(ctx, Role::Request);
  WriteAt(p, kMessageRow, 20, words, "Press ");
  WriteNext(p, Colour(ctx, Role::Emphasis), "M ");
  WriteNext(p, words, "for new file mask, or ");
  WriteNext(p, Colour(ctx, Role::Key), "Esc ");
  WriteNext(p, words, "to quit.");
  for (;;) {
    // An extended key as a whole is ignored: Right arrow's scan code is
    // the letter M and must not open the mask pop-up.
    const Key read = ReadKey(p);
    if (read.Extended()) continue;
    const uint8_t key = read.ch;
    if (key == 'M' || key == 'm') break;
    if (key == kKeyEsc) {
      SetCursor(p, kCursorNormal);
      ExitProgram(ctx);
    }
  }
  SetCursor(p, kCursorNormal);
  MaskEntry(ctx);
}

}  // namespace quillet
