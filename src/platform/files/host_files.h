// Files named by host paths, as a program run from the command line is
// given them (not DOS paths): what a name is, whether it can be read, a
// descriptor to read it once, and a file emptied in place.
#pragma once

#include <string>

namespace quillet {

// What a host path names, links followed.
enum class HostFileKind {
  Missing,  // it cannot be looked at (err says why)
  Directory,
  Regular,
  Other,  // a pipe, a device, a socket
};

// The kind, and with Missing the host's errno.
HostFileKind KindOfHostFile(const std::string& path, int& err);

// True when the file can be opened for reading now (it is opened and let
// go again without waiting for a writer); else false with the errno.
bool CanReadHostFile(const std::string& path, int& err);

// A descriptor for reading path (a read may wait for a writer), or -1 with
// the errno; CloseHostFile lets it go.
int OpenHostFileForReading(const std::string& path, int& err);
void CloseHostFile(int fd);

// The file's contents go, the file stays: 0, or the errno.
int EmptyHostFile(const std::string& path);

}  // namespace quillet
