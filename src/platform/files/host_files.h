// Files named by host paths, as a program run from the command line is
// given them (not DOS paths): what a name or an open file is, whether it
// can be read, a descriptor to read it once and its size, a file emptied in
// place, and a directory made for a program's output.
#pragma once

#include <cstdint>
#include <cstdio>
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

// The kind of a file already open (standard input among them), with
// Missing and the errno when it cannot be looked at.
HostFileKind KindOfOpenHostFile(std::FILE* file, int& err);

// True when the file can be opened for reading now (it is opened and let
// go again without waiting for a writer); else false with the errno.
bool CanReadHostFile(const std::string& path, int& err);

// A descriptor for reading path (a read may wait for a writer), or -1 with
// the errno; CloseHostFile lets it go.
int OpenHostFileForReading(const std::string& path, int& err);
void CloseHostFile(int fd);

// The size of the file open on fd, or -1 when it cannot be told.
int64_t SizeOfOpenHostFile(int fd);

// The file's contents go, the file stays: 0, or the errno.
int EmptyHostFile(const std::string& path);

// A directory made at path (mode 0777 less the umask): 0 when it was made
// or a name is there already, else the errno.
int MakeHostDirectory(const std::string& path);

// True when path is a directory that the program may write into.
bool CanWriteIntoHostDirectory(const std::string& path);

}  // namespace quillet
