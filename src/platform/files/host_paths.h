// Inside the platform layer only: how a DOS path reaches a host path, and
// the identity of a host file. The disk, text file and platform services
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

// The host's canonical form of a path ("" when it cannot be had).
std::string CanonicalHostPath(const std::string& path);

// Where a host directory lies on the drives: the mapped drive whose
// directory holds it (the longest match) and the directory in DOS names
// ("\" or "\DOCS"); when no drive holds it, C: at its root and found false.
struct DosPlace {
  int drive = 3;
  std::string directory = "\\";
  bool found = false;
};
DosPlace DosPlaceOf(const DriveMap& drives, const std::string& canonicalDir);

// The identity of a file from its status.
FileId FileIdOf(const struct stat& st);

}  // namespace quillet
