// The work file of mashed printing: the room test, the choice of another
// drive with its probe, and the copy in which every form feed becomes a block
// of empty lines around a line of hyphens and, when the tab size is not 8,
// every tab a fixed run of spaces. A disk that fills up mid-copy sends the
// operator back to the drive choice; so does a work file that cannot be
// created or written whole.
#include "intake/work_file.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/context.h"
#include "core/screen_areas.h"
#include "engine/work_copy.h"
#include "intake/file_name_step.h"
#include "platform/console/keys.h"
#include "platform/console/screen.h"
#include "platform/console/sound.h"
#include "platform/files/disk.h"
#include "platform/os/io_code.h"
#include "platform/text/text_file.h"

namespace quillet {
namespace {

// The drive that receives the work file must have more than this beyond the
// file's own size.
constexpr int64_t kWorkFileMargin = 10000;

// The next key, upper-cased. An extended key is read whole and gives 0, so
// that its scan code (F9 is 67, "C") never counts as a letter.
uint8_t UpperKey(Platform& p) {
  const Key key = ReadKey(p);
  return key.Extended() ? 0 : static_cast<uint8_t>(std::toupper(key.ch));
}

// The name the work file has in this pass: the current directory until a
// drive was chosen, then that drive's root.
std::string WorkFileName(const Context& ctx) {
  if (!ctx.DriveChosen) return kWorkFileName;
  return std::string(1, ctx.ChosenDrive) + ":\\" + kWorkFileName;
}

// True when the DOS name reaches the operator's file, the one chosen (a
// hard link or a symbolic link included): such a name is never created,
// truncated or erased.
bool IsOperatorsFile(Context& ctx, std::string_view dosName) {
  return ReachesFile(ctx.dos, dosName, ctx.CurrentJob.ChosenFile);
}

// The message of a drive that cannot take the work file, a key, and the
// drive choice again.
void DriveRefused(Context& ctx, char drive) {
  Platform& p = ctx.dos;
  ClearMessageArea(ctx, Role::WarningBlank);
  WriteMessageLine(ctx, kMessageRow, Role::Value,
                   drive == 'A' || drive == 'B' ? "Drive not ready.  Press any key."
                                                : Text(ctx, ModeText::DriveMissing));
  ReadKeyChar(p);
}

void NotEnoughSpaceOn(Context& ctx, char drive) {
  Platform& p = ctx.dos;
  ClearMessageArea(ctx);
  const uint8_t words = Colour(ctx, Role::Request), name = Colour(ctx, Role::Emphasis);
  WriteAt(p, kMessageRow, 25, words, "Not enough space on drive ");
  WriteNext(p, name, std::string(1, drive));
  WriteNext(p, name, ":");
  WriteAt(p, kMessageRow2, 24, words, "for work file.  Press any key.");
  ReadKeyChar(p);
}

// Erases the work file this run made, and only that file: not the
// operator's, nor whatever another run has made at the name since; then
// forgets it as a temporary file. A failed erase is dropped: nothing here
// can do better.
void EraseMadeFile(Context& ctx, const std::string& name) {
  if (!IsOperatorsFile(ctx, name)) (void)EraseOwnFile(ctx.dos, name, ctx.WorkFileId);
  UnregisterTemporaryFile(ctx.dos, name);
  ctx.WorkFileId = FileId{};
}

// A work file that could not be created for a reason other than a full
// disk: said in the places of the disk-full message, then a key.
void CannotCreateMessage(Context& ctx) {
  Platform& p = ctx.dos;
  ClearMessageArea(ctx);
  WriteMessageLine(ctx, kMessageRow, Role::Emphasis, "Cannot create work file.");
  WriteMessageLine(ctx, kMessageRow2, Role::Request, "Press any key.");
  ErrorBuzz(ctx);
  (void)ReadKeyChar(p);
}

// The drive choice. True with DriveChosen set and ChosenDrive a drive that
// can take the work file; false with StepCode -1 after Esc.
bool SelectWorkDrive(Context& ctx) {
  Platform& p = ctx.dos;
  ctx.DriveChosen = true;
  for (;;) {
    ClearMessageArea(ctx);
    const uint8_t words = Colour(ctx, Role::DriveWords), request = Colour(ctx, Role::Request);
    WriteAt(p, kMessageRow, 15, words, "Press ");
    WriteNext(p, Colour(ctx, Role::DriveKeys), "A..F ");
    WriteNext(p, words, Text(ctx, ModeText::DriveChoiceEnd));
    WriteAt(p, kMessageRow2, 29, request, "or press ");
    WriteNext(p, Colour(ctx, Role::Key), "Esc ");
    WriteNext(p, request, "to exit.");

    uint8_t key;
    do key = UpperKey(p);
    while (key != kKeyEsc && (key < 'A' || key > 'F'));
    if (key == kKeyEsc) {
      ctx.StepCode = StepCodes::BackUp;
      ClearMessageArea(ctx);
      ctx.DriveChosen = false;
      return false;
    }
    ctx.ChosenDrive = static_cast<char>(key);

    // The probe: a file created in the drive's root tells whether the drive
    // exists and has a disk. It is never made over the operator's own file.
    const std::string probeName = std::string(1, ctx.ChosenDrive) + ":\\Wq6doc.Tmp";
    if (IsOperatorsFile(ctx, probeName)) {
      CannotCreateMessage(ctx);
      continue;
    }
    TextOutput probe;
    const IoCodes code = probe.Create(p, probeName);
    if (code == IoCodes::PathNotFound || code == IoCodes::DriveNotReady) {
      DriveRefused(ctx, ctx.ChosenDrive);
      continue;  // nothing was opened, so nothing to close
    }
    // Only a probe that was made is erased: a failed create leaves whatever
    // stood at that name alone (another run's work file among them). The
    // probe's close and erase decide nothing (the room test below judges the
    // drive), so their codes are dropped; a probe that cannot be erased stays
    // behind as an empty file.
    if (code == IoCodes::Ok) {
      (void)probe.Close();
      (void)EraseOwnFile(p, probeName, probe.Id());
    }

    if (ctx.NeededSpace >= FreeSpace(p, ctx.ChosenDrive - 'A' + 1)) {
      NotEnoughSpaceOn(ctx, ctx.ChosenDrive);
      continue;
    }
    return true;
  }
}

// The partial work file (when one was made) is erased and the input rewound;
// the next pass begins with the drive choice.
void NoMoreSpace(Context& ctx, const std::string& name, bool made) {
  Platform& p = ctx.dos;
  ClearMessageArea(ctx);
  WriteMessageLine(ctx, kMessageRow, Role::Emphasis, "No more space on disk!");
  WriteMessageLine(ctx, kMessageRow2, Role::Request, "Press any key.");
  for (int i = 0; i < 5; ++i) {
    StartTone(p, 600);
    Pause(p, 70);
    StopTone(p);
    Pause(p, 70);
  }
  ctx.NoSpace = true;
  if (made) EraseMadeFile(ctx, name);
  ctx.WorkFileInUse = false;
  // Rewound for an Esc at the drive choice; the next pass opens it again
  // and reads that result.
  (void)ctx.CurrentJob.CurrentText.Reset(p);
  (void)ReadKeyChar(p);
}

// A work file that could not be made whole for a reason other than a full
// disk (not created, or a write or the close failed): anything made is
// erased, the operator is told, and the next pass begins with the drive
// choice, as after a full disk.
void CannotCreate(Context& ctx, const std::string& name, bool made) {
  if (made) EraseMadeFile(ctx, name);
  ctx.WorkFileInUse = false;
  ctx.NoSpace = true;
  // Rewound as after a full disk; the next pass checks its own opening.
  (void)ctx.CurrentJob.CurrentText.Reset(ctx.dos);
  CannotCreateMessage(ctx);
}

// The operator's file cannot be read (gone or unreadable since it was
// chosen, or a read failed mid-copy): no copy of it can be made, so the
// mashed print of it is given up.
void FileGone(Context& ctx, std::string_view message = kCannotOpenMessage) {
  ctx.WorkFileInUse = false;
  ctx.DriveChosen = false;
  ctx.CurrentJob.CurrentText.Close();
  ++ctx.FilesFailed;
  ++ctx.FilesNotPrinted;
  ClearMessageArea(ctx);
  ReportOpenFailure(ctx, message);
  ctx.StepCode = StepCodes::BackUp;
}

// The room test: NeededSpace from the file's size, and when the current
// drive has too little room the question and the drive choice. False when
// the preparation ends here (StepCode -1).
bool RoomTest(Context& ctx) {
  Platform& p = ctx.dos;
  CurrentJobState& job = ctx.CurrentJob;
  job.CurrentText.Close();
  const int64_t currentDriveFree = FreeSpace(p, 0);
  // Without the file there is nothing to copy; its size is the open file's.
  if (job.CurrentText.Reset(p) != IoCodes::Ok) {
    FileGone(ctx);
    return false;
  }
  // The file the work file copies: no name that reaches it is ever made,
  // written or erased from here on.
  job.ChosenFile = job.CurrentText.Held();
  ctx.NeededSpace = job.CurrentText.SizeAtOpen() + kWorkFileMargin;
  if (ctx.NeededSpace < currentDriveFree) return true;

  ClearMessageArea(ctx);
  WriteMessageLine(ctx, kMessageRow, Role::Value, "Not enough room on disk to create work file.");
  WriteMessageLine(ctx, kMessageRow2, Role::Words, "Create file on another drive? ([Y], N)");
  ErrorBuzz(ctx);
  uint8_t key;
  do key = UpperKey(p);
  while (key != kKeyEnter && key != 'Y' && key != 'N');
  ClearMessageArea(ctx);
  if (key == 'N') {
    job.CurrentText.Close();
    ctx.StepCode = StepCodes::BackUp;
    return false;
  }
  return SelectWorkDrive(ctx);
}

enum class Pass { Made, Again, GaveUp };

// One pass of create-and-copy on the drive of this pass.
Pass CopyPass(Context& ctx, std::string& name) {
  Platform& p = ctx.dos;
  ctx.WorkFileInUse = true;
  ClearMessageArea(ctx);
  WriteMessageLine(ctx, kMessageRow2, Role::Value, "Creating temporary work file");
  PresentScreen(p);  // seen while a long file is copied
  if (ctx.CurrentJob.CurrentText.Reset(p) != IoCodes::Ok) {
    FileGone(ctx);
    return Pass::GaveUp;
  }
  name = WorkFileName(ctx);

  TextOutput out;
  const IoCodes created = IsOperatorsFile(ctx, name) ? IoCodes::AccessDenied : out.Create(p, name);
  if (created == IoCodes::DiskFull) {
    NoMoreSpace(ctx, name, false);
    return Pass::Again;
  }
  if (created != IoCodes::Ok) {
    // Nothing was made (a file of the name already exists, another run's
    // work file or the operator's own, or the directory cannot be written):
    // whatever is there stays untouched, and the operator picks a drive as
    // after a full disk.
    CannotCreate(ctx, name, false);
    return Pass::Again;
  }
  RegisterTemporaryFile(p, name);

  const IoCodes copied =
      CopyToWorkFile(ctx.CurrentJob.CurrentText, out, ctx.CurrentJob.TabSize, ctx.Carry.LastChar);
  // The last block reaches the disk at the close: a failure found there is
  // as much a failure as one found by a write. Closing after a failed write
  // reports that write's code again.
  const IoCodes closed = out.Close();
  ctx.WorkFileId = out.Id();
  if (copied == IoCodes::DiskFull || (copied == IoCodes::Ok && closed == IoCodes::DiskFull)) {
    NoMoreSpace(ctx, name, true);
    return Pass::Again;
  }
  if (copied != IoCodes::Ok || closed != IoCodes::Ok) {
    // A copy that lost bytes is never printed as if whole.
    CannotCreate(ctx, name, true);
    return Pass::Again;
  }
  const TextEnding ending = ctx.CurrentJob.CurrentText.Ending();
  if (ending != TextEnding::Whole) {
    // Nor is a copy of part of the file: a read failed, or the file shrank
    // while it was copied.
    EraseMadeFile(ctx, name);
    FileGone(ctx, ending == TextEnding::ReadFailed ? kCannotReadMessage : kChangedMessage);
    return Pass::GaveUp;
  }
  return Pass::Made;
}

}  // namespace

void PrepareWorkFile(Context& ctx) {
  CurrentJobState& job = ctx.CurrentJob;
  // A -1 left by an earlier file (the first of two stacked files whose work
  // file was declined) must not stop this file's copy.
  if (ctx.StepCode == StepCodes::BackUp) ctx.StepCode = StepCodes::GoOn;

  ClearPromptArea(ctx);
  ctx.NoSpace = false;
  if (!RoomTest(ctx)) return;

  std::string name;
  for (;;) {
    if (ctx.NoSpace) {
      ctx.NoSpace = false;
      if (!SelectWorkDrive(ctx)) return;
    }
    const Pass pass = CopyPass(ctx, name);
    if (pass == Pass::GaveUp) return;
    if (pass == Pass::Made) break;
  }

  job.CurrentText.Close();
  job.CurrentText.Assign(name);
  ClearMessageLine(ctx, kMessageRow2);
  ctx.DriveChosen = false;
}

void EraseWorkFile(Context& ctx) {
  if (!ctx.WorkFileInUse) return;
  EraseMadeFile(ctx, ctx.CurrentJob.CurrentText.Name());
  ctx.WorkFileInUse = false;
}

}  // namespace quillet
