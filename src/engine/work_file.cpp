// The work file of mashed printing: the room test, the choice of another
// drive with its probe, and the copy in which every form feed becomes a block
// of empty lines around a line of hyphens and, when the tab size is not 8,
// every tab a fixed run of spaces. A disk that fills up mid-copy sends the
// operator back to the drive choice; so does a work file that cannot be
// created or written whole.
#include "engine/work_file.h"

#include <optional>
#include <string>

#include "engine/work_copy.h"

namespace quillet {
namespace {

struct Making {
  WorkPlace& place;
  WorkFileOperator& op;
  TextInput& source;
  int64_t needed = 0;
  std::optional<char> drive;  // none: the current directory
};

// The name the work file has in this pass: the current directory until a
// drive was chosen, then that drive's root.
std::string WorkFileName(const Making& m) {
  if (!m.drive) return kWorkFileName;
  return std::string(1, *m.drive) + ":\\" + kWorkFileName;
}

// The drive choice. True with a drive that can take the work file; false
// after the operator backed out.
bool SelectWorkDrive(Making& m) {
  for (;;) {
    const std::optional<char> drive = m.op.ChooseDrive();
    if (!drive) return false;
    m.drive = drive;

    // The probe: a file created in the drive's root tells whether the drive
    // exists and has a disk. It is never made over the operator's own file.
    const std::string probeName = std::string(1, *drive) + ":\\Wq6doc.Tmp";
    if (m.place.IsOperatorsFile(probeName)) {
      m.op.CannotCreate();
      continue;
    }
    TextOutput probe;
    const IoCodes code = m.place.Create(probe, probeName);
    if (code == IoCodes::PathNotFound || code == IoCodes::DriveNotReady) {
      m.op.DriveNotReady(*drive);
      continue;  // nothing was opened, so nothing to close
    }
    // Only a probe that was made is erased: a failed create leaves whatever
    // stood at that name alone (another run's work file among them). The
    // probe's close and erase decide nothing (the room test below judges the
    // drive), so their codes are dropped; a probe that cannot be erased stays
    // behind as an empty file.
    if (code == IoCodes::Ok) {
      (void)probe.Close();
      (void)m.place.EraseOwn(probeName, probe.Id());
    }

    if (m.needed >= m.place.FreeSpace(*drive - 'A' + 1)) {
      m.op.NotEnoughSpaceOn(*drive);
      continue;
    }
    return true;
  }
}

enum class Pass { Made, Again, GaveUp };

WorkFileResult Outcome(WorkFileOutcome outcome) {
  WorkFileResult result;
  result.outcome = outcome;
  return result;
}

// A pass that failed: anything made is erased and the input rewound (for a
// backing out at the drive choice; the next pass opens it again and reads
// that result).
void Failed(Making& m, const std::string& name, const FileId& id, bool made) {
  if (made) EraseMadeWorkFile(m.place, name, id);
  (void)m.place.ReopenSource(m.source);
}

// One pass of create-and-copy on the drive of this pass.
Pass CopyPass(Making& m, int tabSize, uint8_t& lastChar, WorkFileResult& result) {
  m.op.CopyStarts();
  if (m.place.ReopenSource(m.source) != IoCodes::Ok) {
    result.outcome = WorkFileOutcome::NotOpened;
    return Pass::GaveUp;
  }
  const std::string name = WorkFileName(m);

  TextOutput out;
  const IoCodes created =
      m.place.IsOperatorsFile(name) ? IoCodes::AccessDenied : m.place.Create(out, name);
  if (created == IoCodes::DiskFull) {
    Failed(m, name, {}, false);
    m.op.NoMoreSpace();
    return Pass::Again;
  }
  if (created != IoCodes::Ok) {
    // Nothing was made (a file of the name already exists, another run's
    // work file or the operator's own, or the directory cannot be written):
    // whatever is there stays untouched, and the operator picks a drive as
    // after a full disk.
    Failed(m, name, {}, false);
    m.op.CannotCreate();
    return Pass::Again;
  }
  m.place.RegisterTemporary(name);

  const IoCodes copied = CopyToWorkFile(m.source, out, tabSize, lastChar);
  // The last block reaches the disk at the close: a failure found there is
  // as much a failure as one found by a write. Closing after a failed write
  // reports that write's code again.
  const IoCodes closed = out.Close();
  const FileId id = out.Id();
  if (copied == IoCodes::DiskFull || (copied == IoCodes::Ok && closed == IoCodes::DiskFull)) {
    Failed(m, name, id, true);
    m.op.NoMoreSpace();
    return Pass::Again;
  }
  if (copied != IoCodes::Ok || closed != IoCodes::Ok) {
    // A copy that lost bytes is never printed as if whole.
    Failed(m, name, id, true);
    m.op.CannotCreate();
    return Pass::Again;
  }
  const TextEnding ending = m.source.Ending();
  if (ending != TextEnding::Whole) {
    // Nor is a copy of part of the file: a read failed, or the file shrank
    // while it was copied.
    EraseMadeWorkFile(m.place, name, id);
    result.outcome =
        ending == TextEnding::ReadFailed ? WorkFileOutcome::ReadFailed : WorkFileOutcome::Changed;
    return Pass::GaveUp;
  }
  result = WorkFileResult{WorkFileOutcome::Made, name, id};
  return Pass::Made;
}

}  // namespace

WorkFileResult MakeWorkFile(WorkPlace& place, WorkFileOperator& op, TextInput& source, int tabSize,
                            uint8_t& lastChar) {
  Making m{place, op, source, 0, std::nullopt};
  WorkFileResult result;

  // The room test: the room needed from the file's size, and when the
  // current drive has too little the question and the drive choice.
  source.Close();
  const int64_t currentDriveFree = place.FreeSpace(0);
  // Without the file there is nothing to copy; its size is the open file's.
  if (place.ReopenSource(source) != IoCodes::Ok) {
    source.Close();
    return Outcome(WorkFileOutcome::NotOpened);
  }
  m.needed = source.SizeAtOpen() + kWorkFileMargin;
  bool chooseDrive = false;
  if (m.needed >= currentDriveFree) {
    if (!op.AnotherDrive()) {
      source.Close();
      return Outcome(WorkFileOutcome::Declined);
    }
    chooseDrive = true;
  }

  for (;;) {
    if (chooseDrive && !SelectWorkDrive(m)) return Outcome(WorkFileOutcome::Declined);
    const Pass pass = CopyPass(m, tabSize, lastChar, result);
    if (pass == Pass::GaveUp) {
      source.Close();
      return result;
    }
    if (pass == Pass::Made) break;
    chooseDrive = true;
  }
  source.Close();
  return result;
}

int64_t HostWorkPlace::FreeSpace(int drive) {
  return drive == 0 ? HostFreeSpace(dir_) : -1;
}

IoCodes HostWorkPlace::ReopenSource(TextInput& source) {
  const IoCodes code = source.ResetHeld(printer_);
  if (code == IoCodes::Ok && !source_.known) source_ = source.Held();
  return code;
}

std::string HostWorkPlace::PathOf(std::string_view name) const {
  if (name.find_first_of(":\\/") != std::string_view::npos) return {};
  return dir_ + "/" + std::string(name);
}

bool HostWorkPlace::IsOperatorsFile(std::string_view name) {
  const std::string path = PathOf(name);
  return !path.empty() && HostReachesFile(path, source_);
}

IoCodes HostWorkPlace::Create(TextOutput& out, std::string_view name) {
  const std::string path = PathOf(name);
  return path.empty() ? IoCodes::PathNotFound : out.CreateHost(path);
}

IoCodes HostWorkPlace::EraseOwn(std::string_view name, const FileId& id) {
  const std::string path = PathOf(name);
  return path.empty() ? IoCodes::PathNotFound : EraseOwnHostFile(path, id);
}

void EraseMadeWorkFile(WorkPlace& place, const std::string& name, const FileId& id) {
  if (!place.IsOperatorsFile(name)) (void)place.EraseOwn(name, id);
  place.ForgetTemporary(name);
}

}  // namespace quillet
