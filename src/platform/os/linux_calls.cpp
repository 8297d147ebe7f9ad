/*
 * Thin wrappers, each over one Linux system call, that leave errno as the call set it.
 * NameUnnamedFile and OpenAgain reach the open file through its link in /proc, so both need /proc
 * mounted.
 */
#include "platform/os/linux_calls.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace quillet {

static_assert(kPortBusy == LP_PBUSY && kPortAcknowledge == LP_PACK && kPortPaperOut == LP_POUTPA &&
              kPortSelected == LP_PSELECD && kPortError == LP_PERRORP);

namespace {

// The path under which /proc shows the file open on fd.
std::string ProcPath(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace

bool ReadPortStatus(int fd, int& lpStatus) {
  return ioctl(fd, LPGETSTATUS, &lpStatus) == 0;
}

int OpenUnnamedFile(const std::string& dir, mode_t mode) {
  return ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

bool NameUnnamedFile(int fd, const std::string& path) {
  // Without AT_SYMLINK_FOLLOW, linkat would take the /proc link itself, not the file behind it.
  return linkat(AT_FDCWD, ProcPath(fd).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

int OpenAgain(int fd, int flags) {
  return ::open(ProcPath(fd).c_str(), flags);
}

}  // namespace quillet
