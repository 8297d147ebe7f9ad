#include "platform/files/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quillet {

HostFileKind KindOfHostFile(const std::string& path, int& err) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    err = errno;
    return HostFileKind::Missing;
  }
  if (S_ISDIR(st.st_mode)) return HostFileKind::Directory;
  return S_ISREG(st.st_mode) ? HostFileKind::Regular : HostFileKind::Other;
}

bool CanReadHostFile(const std::string& path, int& err) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    err = errno;
    return false;
  }
  ::close(fd);
  return true;
}

int OpenHostFileForReading(const std::string& path, int& err) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) err = errno;
  return fd;
}

void CloseHostFile(int fd) {
  if (fd >= 0) ::close(fd);
}

int EmptyHostFile(const std::string& path) {
  return ::truncate(path.c_str(), 0) != 0 ? errno : 0;
}

}  // namespace quillet
