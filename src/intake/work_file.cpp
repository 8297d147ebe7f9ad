// The dialogue's side of the work file: the engine makes it through this
// run's drives and asks the room question and the drive choice here, on the
// message lines.
#include "intake/work_file.h"

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/context.h"
#include "core/screen_areas.h"
#include "engine/work_file.h"
#include "intake/file_name_step.h"
#include "platform/console/keys.h"
#include "platform/console/screen.h"
#include "platform/console/sound.h"
#include "platform/files/disk.h"
#include "platform/os/io_code.h"
#include "platform/text/text_file.h"

namespace quillet {
namespace {

// The next key, upper-cased. An extended key is read whole and gives 0, so
// that its scan code (F9 is 67, "C") never counts as a letter.
uint8_t UpperKey(Platform& p) {
  const Key key = ReadKey(p);
  return key.Extended() ? 0 : static_cast<uint8_t>(std::toupper(key.ch));
}

// True when the DOS name reaches the operator's file, the one chosen (a
// hard link or a symbolic link included): such a name is never created,
// truncated or erased.
bool IsOperatorsFileIn(Context& ctx, std::string_view dosName) {
  return ReachesFile(ctx.dos, dosName, ctx.CurrentJob.ChosenFile);
}

// The name the work file is made at and checked against, in this run's
// drives.
class DialoguePlace final : public WorkPlace {
 public:
  explicit DialoguePlace(Context& ctx) : ctx_(ctx) {}
  int64_t FreeSpace(int drive) override { return quillet::FreeSpace(ctx_.dos, drive); }
  IoCodes ReopenSource(TextInput& source) override {
    const IoCodes code = source.Reset(ctx_.dos);
    // The file the work file copies: no name that reaches it is ever made,
    // written or erased from its first opening here on.
    if (code == IoCodes::Ok && !held_) {
      ctx_.CurrentJob.ChosenFile = source.Held();
      held_ = true;
    }
    return code;
  }
  bool IsOperatorsFile(std::string_view name) override { return IsOperatorsFileIn(ctx_, name); }
  IoCodes Create(TextOutput& out, std::string_view name) override {
    return out.Create(ctx_.dos, name);
  }
  void RegisterTemporary(std::string_view name) override {
    RegisterTemporaryFile(ctx_.dos, std::string(name));
  }
  void ForgetTemporary(std::string_view name) override {
    UnregisterTemporaryFile(ctx_.dos, std::string(name));
  }
  IoCodes EraseOwn(std::string_view name, const FileId& id) override {
    return EraseOwnFile(ctx_.dos, name, id);
  }

 private:
  Context& ctx_;
  bool held_ = false;
};

// The work file's questions and messages, on the dialogue's message lines.
class DialogueWorkOperator final : public WorkFileOperator {
 public:
  explicit DialogueWorkOperator(Context& ctx) : ctx_(ctx) {}

  bool AnotherDrive() override {
    Platform& p = ctx_.dos;
    ClearMessageArea(ctx_);
    WriteMessageLine(ctx_, kMessageRow, Role::Value,
                     "Not enough room on disk to create work file.");
    WriteMessageLine(ctx_, kMessageRow2, Role::Words, "Create file on another drive? ([Y], N)");
    ErrorBuzz(ctx_);
    uint8_t key;
    do key = UpperKey(p);
    while (key != kKeyEnter && key != 'Y' && key != 'N');
    ClearMessageArea(ctx_);
    return key != 'N';
  }

  std::optional<char> ChooseDrive() override {
    Platform& p = ctx_.dos;
    ctx_.DriveChosen = true;
    ClearMessageArea(ctx_);
    const uint8_t words = Colour(ctx_, Role::DriveWords), request = Colour(ctx_, Role::Request);
    WriteAt(p, kMessageRow, 15, words, "Press ");
    WriteNext(p, Colour(ctx_, Role::DriveKeys), "A..F ");
    WriteNext(p, words, Text(ctx_, ModeText::DriveChoiceEnd));
    WriteAt(p, kMessageRow2, 29, request, "or press ");
    WriteNext(p, Colour(ctx_, Role::Key), "Esc ");
    WriteNext(p, request, "to exit.");

    uint8_t key;
    do key = UpperKey(p);
    while (key != kKeyEsc && (key < 'A' || key > 'F'));
    if (key == kKeyEsc) {
      ClearMessageArea(ctx_);
      ctx_.DriveChosen = false;
      return std::nullopt;
    }
    return static_cast<char>(key);
  }

  // The message of a drive that cannot take the work file, and a key.
  void DriveNotReady(char drive) override {
    ClearMessageArea(ctx_, Role::WarningBlank);
    WriteMessageLine(ctx_, kMessageRow, Role::Value,
                     drive == 'A' || drive == 'B' ? "Drive not ready.  Press any key."
                                                  : Text(ctx_, ModeText::DriveMissing));
    ReadKeyChar(ctx_.dos);
  }

  void NotEnoughSpaceOn(char drive) override {
    Platform& p = ctx_.dos;
    ClearMessageArea(ctx_);
    const uint8_t words = Colour(ctx_, Role::Request), name = Colour(ctx_, Role::Emphasis);
    WriteAt(p, kMessageRow, 25, words, "Not enough space on drive ");
    WriteNext(p, name, std::string(1, drive));
    WriteNext(p, name, ":");
    WriteAt(p, kMessageRow2, 24, words, "for work file.  Press any key.");
    ReadKeyChar(p);
  }

  // Said in the places of the disk-full message, then a key.
  void CannotCreate() override {
    ClearMessageArea(ctx_);
    WriteMessageLine(ctx_, kMessageRow, Role::Emphasis, "Cannot create work file.");
    WriteMessageLine(ctx_, kMessageRow2, Role::Request, "Press any key.");
    ErrorBuzz(ctx_);
    (void)ReadKeyChar(ctx_.dos);
  }

  void NoMoreSpace() override {
    Platform& p = ctx_.dos;
    ClearMessageArea(ctx_);
    WriteMessageLine(ctx_, kMessageRow, Role::Emphasis, "No more space on disk!");
    WriteMessageLine(ctx_, kMessageRow2, Role::Request, "Press any key.");
    for (int i = 0; i < 5; ++i) {
      StartTone(p, 600);
      Pause(p, 70);
      StopTone(p);
      Pause(p, 70);
    }
    (void)ReadKeyChar(p);
  }

  void CopyStarts() override {
    ClearMessageArea(ctx_);
    WriteMessageLine(ctx_, kMessageRow2, Role::Value, "Creating temporary work file");
    PresentScreen(ctx_.dos);  // seen while a long file is copied
  }

 private:
  Context& ctx_;
};

}  // namespace

WorkFileStep PrepareWorkFile(Context& ctx) {
  CurrentJobState& job = ctx.CurrentJob;
  ClearPromptArea(ctx);
  DialoguePlace place(ctx);
  DialogueWorkOperator op(ctx);
  const WorkFileResult made =
      MakeWorkFile(place, op, job.CurrentText, job.TabSize, ctx.Carry.LastChar);
  ctx.DriveChosen = false;
  ctx.WorkFileInUse = made.outcome == WorkFileOutcome::Made;
  ctx.WorkFileId = made.id;
  switch (made.outcome) {
    case WorkFileOutcome::Made:
      job.CurrentText.Assign(made.name);
      ClearMessageLine(ctx, kMessageRow2);
      return WorkFileStep::Made;
    case WorkFileOutcome::Declined:
      return WorkFileStep::NotMade;
    case WorkFileOutcome::NotOpened:
    case WorkFileOutcome::ReadFailed:
    case WorkFileOutcome::Changed:
      // The operator's file cannot be read (gone or unreadable since it was
      // chosen, or a read failed mid-copy): no copy of it can be made, so
      // the mashed print of it is given up.
      ++ctx.FilesFailed;
      ++ctx.FilesNotPrinted;
      ClearMessageArea(ctx);
      ReportOpenFailure(ctx, made.outcome == WorkFileOutcome::ReadFailed ? kCannotReadMessage
                             : made.outcome == WorkFileOutcome::Changed  ? kChangedMessage
                                                                         : kCannotOpenMessage);
      return WorkFileStep::NotMade;
  }
  return WorkFileStep::NotMade;
}

void ApplyWorkFileStep(Context& ctx, WorkFileStep step) {
  // A -1 left by an earlier file (the first of two stacked files whose work
  // file was declined) must not stop this file's print.
  if (step == WorkFileStep::NotMade)
    ctx.StepCode = StepCodes::BackUp;
  else if (ctx.StepCode == StepCodes::BackUp)
    ctx.StepCode = StepCodes::GoOn;
}

void EraseWorkFile(Context& ctx) {
  if (!ctx.WorkFileInUse) return;
  DialoguePlace place(ctx);
  EraseMadeWorkFile(place, ctx.CurrentJob.CurrentText.Name(), ctx.WorkFileId);
  ctx.WorkFileId = FileId{};
  ctx.WorkFileInUse = false;
}

}  // namespace quillet
