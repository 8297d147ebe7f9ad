/*
 * Turns raw descriptor calls into results a caller can report. WriteAll loops over write until the
 * bytes are gone or a call fails, and sends that errno through IoCodeFromErrno. ReadAt hands back
 * pread's own result, so its caller still has errno to translate.
 */
#include "platform/os/host_io.h"

#include <unistd.h>

#include <cerrno>

namespace quillet {

IoCodes IoCodeFromErrno(int err, HostOp op) {
  switch (err) {
    case 0:
      return IoCodes::Ok;
    case ENOENT:
      return IoCodes::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return IoCodes::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ELOOP:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
      return IoCodes::AccessDenied;
    case ENOSPC:
    case EDQUOT:
      // A full disk met while opening, as when a file is created, gives 106 and not 101.
      return op == HostOp::Write ? IoCodes::DiskFull
                                 : (op == HostOp::Read ? IoCodes::ReadFault : IoCodes::OtherFault);
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return IoCodes::DriveNotReady;
    default:
      return op == HostOp::Read ? IoCodes::ReadFault : IoCodes::OtherFault;
  }
}

WriteOutcome WriteAll(int fd, std::string_view bytes) {
  WriteOutcome outcome;
  while (outcome.written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + outcome.written, bytes.size() - outcome.written);
    if (n > 0) {
      outcome.written += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // A write that returns 0 sets no errno, so the error is filled in here.
    outcome.err = n < 0 ? errno : ENOSPC;
    outcome.code = n < 0 ? IoCodeFromErrno(errno, HostOp::Write) : IoCodes::DiskFull;
    if (outcome.code == IoCodes::Ok) outcome.code = IoCodes::OtherFault;
    break;
  }
  return outcome;
}

// May give fewer bytes than size, and 0 at the end of the file.
ssize_t ReadAt(int fd, void* to, size_t size, off_t at) {
  ssize_t n;
  do {
    n = ::pread(fd, to, size, at);
  } while (n < 0 && errno == EINTR);
  return n;
}

}  // namespace quillet
