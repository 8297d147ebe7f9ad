// Inside the platform layer only: how a DOS path reaches a host path, and
// how host errors become IoCodes. The disk, text file and platform services
// share these; nothing outside src/platform/ includes this header.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/files/disk.h"

namespace quillet {

class Platform;

// A DOS path mapped onto the host.
struct HostPath {
  IoCodes code =
      IoCodes::Ok;   // or FileNotFound (the last name is missing), PathNotFound, DriveNotReady
  std::string host;  // the host path (for code 2: the new name in its directory)
  int drive = 0;     // 1..6
  // The DOS names from the drive's root to the path's end; the last one is
  // the name as given when it is missing.
  std::vector<std::string> dosNames;
};

// Maps a DOS path: drive letter and colon optional, backslashes, "." and
// "..", each name looked up without regard to case and by its 8.3 name.
// With lastHostName, the last name is the host name a listing showed for
// it: looked up as that, exactly, not by an alias counted afresh.
HostPath MapDosPath(const Platform& p, std::string_view dosPath,
                    std::string_view lastHostName = {});

// The drive's host directory, or an IoCode: 3 no such drive, 152 not ready.
[[nodiscard]] IoCodes DriveRoot(const Platform& p, int drive, std::string& root);

// The names of a host directory other than "." and "..", in byte order (so
// that aliases are the same every time), or an empty list and false.
bool SortedHostNames(const std::string& dir, std::vector<std::string>& names);

// The DOS name a host name has in its directory.
std::string DosNameIn(const std::string& hostDir, const std::string& hostName);

// A host errno as an IoCode. What was being done decides the codes for
// failures without a name of their own: 100 on a read, 106 otherwise, and a
// full disk is 101 only on a write.
enum class HostOp { Open, Read, Write };
IoCodes IoCodeFromErrno(int err, HostOp op);

// Every byte to fd, written again after an interruption and on after a
// part: how many went, and when not all, the IoCode of the failure (101 for
// a write that takes nothing).
struct WriteOutcome {
  IoCodes code = IoCodes::Ok;
  size_t written = 0;
};
WriteOutcome WriteAll(int fd, std::string_view bytes);

// pread(2), made again after an interruption.
ssize_t ReadAt(int fd, void* to, size_t size, off_t at);

// The identity of a file from its status.
FileId FileIdOf(const struct stat& st);

}  // namespace quillet
