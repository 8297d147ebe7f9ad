// The files room: the drives and what is on them. The drive map, DOS paths,
// 8.3 names and aliases (dos_names), directory searches and files (disk),
// the way from a DOS path to a host path (host_paths, for the platform's
// own files only), and the register of temporary files erased at the end
// (temporary_files). For the programs that are given host paths: what a
// host path or an open file is, and a directory made for output
// (host_files), a private directory that goes when let go
// and copies of streams in it (private_directory), and a file put in place
// only when whole (output_file).
//
// Drives, directories and files as DOS services, on the host file system.
// Every call returns an IoCode and also leaves it as the platform's last
// IoCode (IoCode (p)).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/dos_names.h"
#include "platform/os/io_code.h"

namespace quillet {

class Platform;

// Attribute bits.
enum : uint8_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrVolume = 0x08,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
};

// At start-up: a drive mapped to something that is there but is not a
// directory is refused (false, with a message naming the item). A directory
// that does not exist is a drive that is not ready.
bool CheckDriveRoots(const DriveMap& map, std::string& error);

struct DateTime {
  int year = 1980, month = 1, day = 1, hour = 0, min = 0, sec = 0;
};
DateTime UnpackTime(uint32_t packed);
uint32_t PackTime(const DateTime& t);

// One directory search and its current result.
struct SearchRec {
  std::string name;      // 8.3 DOS name, at most 12 characters
  std::string hostName;  // the name on the host, as its bytes
  uint8_t attr = 0;
  int64_t size = 0;  // bytes, as the host counts them
  uint32_t time = 0;
  // The search's own state.
  struct Listing;
  std::shared_ptr<Listing> listing;
  size_t next = 0;
  uint8_t wanted = 0;
  std::string mask;
};

// Path with a wildcard mask ("C:\DOCS\*.TXT"); returns Ok or NoMoreFiles,
// PathNotFound, ...
[[nodiscard]] IoCodes FindFirst(Platform& p, std::string_view pathMask, uint8_t attrs,
                                SearchRec& rec);
[[nodiscard]] IoCodes FindNext(Platform& p, SearchRec& rec);
// At most how many more results the search can give (0 once it has ended).
size_t EntriesLeft(const SearchRec& rec);

// Drive numbers: 0 the current drive, 1..6 A..F.
int CurrentDrive(const Platform& p);  // 1..6
// Full path of the drive's current directory, "C:\" or "C:\DOCS".
[[nodiscard]] IoCodes CurrentDirectory(Platform& p, int drive, std::string& out);
// Free bytes for the user, -1 for a drive that does not exist or is not ready.
int64_t FreeSpace(Platform& p, int drive);
// Tests: make a drive report this many free bytes (-1 gives the real figure).
void SetFreeSpaceOverride(Platform& p, int drive, int64_t bytes);

[[nodiscard]] IoCodes FileSize(Platform& p, std::string_view dosName, int64_t& size);
[[nodiscard]] IoCodes EraseFile(Platform& p, std::string_view dosName);

// Which file a name reached when it was last written: its device and
// inode, and the time of its last change (an inode number is given again to
// a file made after the first was removed).
struct FileId {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t changedNs = 0;
  bool known = false;
  bool operator==(const FileId&) const = default;
};
// Erases the file only while the name still reaches that very file,
// unchanged (not a link to it, not another file made at the name since);
// otherwise leaves whatever is there and gives IoCodes::AccessDenied.
[[nodiscard]] IoCodes EraseOwnFile(Platform& p, std::string_view dosName, const FileId& id);
// The same at a host path, for a program with no drives.
[[nodiscard]] IoCodes EraseOwnHostFile(const std::string& hostPath, const FileId& id);
// The free bytes of the file system a host directory is on; -1 when it
// cannot be told.
int64_t HostFreeSpace(const std::string& hostDir);

// The host path a DOS name reaches (an existing file, or a new one in an
// existing directory). Tests and the signal clean-up use it.
[[nodiscard]] IoCodes ResolveDosPath(Platform& p, std::string_view dosName, std::string& hostPath);

// True when something stands at the host path (a file, a directory, a
// link even to nothing).
bool HostNameExists(const std::string& hostPath);

// The full DOS name ("D:\DOCS\NOTES.TXT") by which the drives reach a host
// file: its directory on the drive that holds it, and its 8.3 name or alias
// there. PathNotFound when its directory is missing or on no drive.
[[nodiscard]] IoCodes DosNameOfHostFile(const DriveMap& drives, const std::string& hostPath,
                                        std::string& dosName);
[[nodiscard]] IoCodes DosNameOfHostFile(const Platform& p, const std::string& hostPath,
                                        std::string& dosName);

// The last IoCode.
[[nodiscard]] IoCodes IoCode(const Platform& p);

}  // namespace quillet
