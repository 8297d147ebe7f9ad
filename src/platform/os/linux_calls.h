// The calls of the program that only Linux has, behind one seam: the
// parallel port's status lines, a file without a name and its naming, and
// a descriptor opened once more through /proc. Everything else the platform
// asks of the host is POSIX; a port to another system starts here.
#pragma once

#include <sys/types.h>

#include <string>

namespace quillet {

// The bits of the status register that ReadPortStatus gives: the PC
// parallel port's own, handed on as the port shows them (the polarities are
// said where they are read).
inline constexpr int kPortBusy = 0x80;
inline constexpr int kPortAcknowledge = 0x40;
inline constexpr int kPortPaperOut = 0x20;
inline constexpr int kPortSelected = 0x10;
inline constexpr int kPortError = 0x08;

// The status lines of the parallel port open on fd (LPGETSTATUS), as the
// driver reports them. False with errno when fd is not a parallel port
// (ENOTTY or EINVAL for a device without status lines or a FIFO).
bool ReadPortStatus(int fd, int& lpStatus);

// A new file without a name in the folder dir, open for writing with the
// mode mode (less the umask). -1 with errno; EOPNOTSUPP, EISDIR or EINVAL
// say that the file system makes no unnamed files.
int OpenUnnamedFile(const std::string& dir, mode_t mode);

// Gives the unnamed file open on fd the name path, which must not exist yet
// (EEXIST otherwise). False with errno.
bool NameUnnamedFile(int fd, const std::string& path);

// The file open on fd opened once more with flags, as an open file of its
// own (a pipe's write end gives a read end). -1 with errno.
int OpenAgain(int fd, int flags);

}  // namespace quillet
