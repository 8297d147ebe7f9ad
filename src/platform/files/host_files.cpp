/*
 * Thin wrappers over POSIX file calls that hand a failure back as a return value with its errno.
 * Questions about a path go through stat, while those about an open file go through fstat and so
 * still describe the same file after its name changes. Where there is an err parameter it is
 * written only on failure, so it means nothing after a success.
 */
#include "platform/files/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quillet {

namespace {

HostFileKind KindOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return HostFileKind::Directory;
  return S_ISREG(st.st_mode) ? HostFileKind::Regular : HostFileKind::Other;
}

}  // namespace

HostFileKind KindOfHostFile(const std::string& path, int& err) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    err = errno;
    return HostFileKind::Missing;
  }
  return KindOf(st);
}

HostFileKind KindOfOpenHostFile(std::FILE* file, int& err) {
  struct stat st;
  if (::fstat(::fileno(file), &st) != 0) {
    err = errno;
    return HostFileKind::Missing;
  }
  return KindOf(st);
}

bool CanReadHostFile(const std::string& path, int& err) {
  // Without O_NONBLOCK, opening a FIFO that has no writer would block here.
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

int64_t SizeOfOpenHostFile(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

int EmptyHostFile(const std::string& path) {
  return ::truncate(path.c_str(), 0) != 0 ? errno : 0;
}

int MakeHostDirectory(const std::string& path) {
  // EEXIST counts as success whatever holds the name, even a regular file, so 0 does not prove
  // that a directory is there.
  return ::mkdir(path.c_str(), 0777) != 0 && errno != EEXIST ? errno : 0;
}

bool CanWriteIntoHostDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(path.c_str(), W_OK) == 0;
}

}  // namespace quillet
