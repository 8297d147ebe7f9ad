// The work file of mashed printing, made by the engine: the room test, the
// choice of another drive with its probe, and the copy. The engine asks its
// work-file operator when the room is short or a drive must be chosen, and
// makes the file through the place it is handed; it never draws, reads a
// key or erases the operator's own file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/files/disk.h"
#include "platform/os/io_code.h"
#include "platform/text/text_file.h"

namespace quillet {

inline constexpr const char* kWorkFileName = "Wq6Doc.Tmp";

// The drive that receives the work file must have more than this beyond the
// file's own size.
inline constexpr int64_t kWorkFileMargin = 10000;

// Where the work file is made: the drives of a run, or a host directory.
class WorkPlace {
 public:
  virtual ~WorkPlace() = default;
  // Free bytes on a drive: 0 the current one, 1 A:, 2 B: and so on.
  virtual int64_t FreeSpace(int drive) = 0;
  // Opens the operator's file again from its start.
  virtual IoCodes ReopenSource(TextInput& source) = 0;
  // True when the name reaches the operator's own file (a link included).
  virtual bool IsOperatorsFile(std::string_view name) = 0;
  virtual IoCodes Create(TextOutput& out, std::string_view name) = 0;
  // A made file is remembered for the clean-up at a signal, and forgotten.
  virtual void RegisterTemporary(std::string_view name) = 0;
  virtual void ForgetTemporary(std::string_view name) = 0;
  // Erases the file only while the name still reaches that very file.
  virtual IoCodes EraseOwn(std::string_view name, const FileId& id) = 0;
};

// A host directory as the place, for a program with no drives: the source
// is a held host file, the work file is made in the directory, and no other
// drive can be chosen. Nothing is registered for the clean-up at a signal
// (there is no back end); the caller erases the file.
class HostWorkPlace final : public WorkPlace {
 public:
  HostWorkPlace(std::string dir, const PrinterChannel* printer)
      : dir_(std::move(dir)), printer_(printer) {}
  int64_t FreeSpace(int drive) override;
  IoCodes ReopenSource(TextInput& source) override;
  bool IsOperatorsFile(std::string_view name) override;
  IoCodes Create(TextOutput& out, std::string_view name) override;
  void RegisterTemporary(std::string_view) override {}
  void ForgetTemporary(std::string_view) override {}
  IoCodes EraseOwn(std::string_view name, const FileId& id) override;
  // The host path of a name in the directory ("" for a name on a drive).
  std::string PathOf(std::string_view name) const;

 private:
  std::string dir_;
  const PrinterChannel* printer_;
  HeldFile source_;
};

// Whoever answers the work file's questions, and is told why a drive will
// not do.
class WorkFileOperator {
 public:
  virtual ~WorkFileOperator() = default;
  // The current drive has too little room: true to put the file on another
  // drive, false to give up the print.
  virtual bool AnotherDrive() = 0;
  // The drive for the work file ('A'..'F'), or none when the operator backs
  // out.
  virtual std::optional<char> ChooseDrive() = 0;
  virtual void DriveNotReady(char drive) = 0;
  virtual void NotEnoughSpaceOn(char drive) = 0;
  // The work file could not be created or written whole (other than a full
  // disk); the drive choice follows.
  virtual void CannotCreate() = 0;
  // The disk filled up; the drive choice follows.
  virtual void NoMoreSpace() = 0;
  // A copy begins (it may take a while on a long file).
  virtual void CopyStarts() = 0;
};

enum class WorkFileOutcome {
  Made,        // the work file is whole: name and id below
  Declined,    // the operator gave up (no other drive, or backed out)
  NotOpened,   // the operator's file cannot be opened
  ReadFailed,  // a read failed mid-copy
  Changed,     // the file shrank while it was copied
};

struct [[nodiscard]] WorkFileResult {
  WorkFileOutcome outcome = WorkFileOutcome::Declined;
  std::string name;  // the work file made
  FileId id;
};

// Makes the work file of source (closed on entry) at the tab size; lastChar
// carries the last character copied. A partial or failed copy is erased and
// leads back to the drive choice. On return the source is open or closed as
// the outcome left it; after Made it is closed.
[[nodiscard]] WorkFileResult MakeWorkFile(WorkPlace& place, WorkFileOperator& op, TextInput& source,
                                          int tabSize, uint8_t& lastChar);

// Erases a work file this run made, and only that file (never the
// operator's), and forgets it as a temporary file. A failed erase is
// dropped: nothing here can do better.
void EraseMadeWorkFile(WorkPlace& place, const std::string& name, const FileId& id);

}  // namespace quillet
