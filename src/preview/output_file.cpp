// The temporary file and its renaming.
#include "preview/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace quillet::preview {

bool OutputFile::Open(const std::string& path, std::string& error) {
  // A temporary file left from an earlier Open is dropped, so the object can be used again.
  Abandon();
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    error = "cannot write " + path + ": it is a directory";
    return false;
  }
  const size_t slash = path.rfind('/');
  // The temporary file stands beside the final one, since rename works only within one file
  // system: "out/a.pdf" is written as "out/.a.pdf.XXXXXX".
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string pattern = dir + "." + base + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  // mkstemp makes the file for its owner alone; the final file gets the
  // mode every other file of the program gets (0666 less the umask).
  const mode_t mask = umask(0);
  // The umask can be read only by setting it, so it is put back at once. A umask of 022 gives mode
  // 0644.
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  fd_ = fd;
  path_ = path;
  temporary_ = name.data();
  return true;
}

bool OutputFile::Commit(std::string& error) {
  if (fd_ < 0) {
    error = "nothing to put in place";
    return false;
  }
  const int fd = fd_;
  // Forgotten before the close, so that a later Abandon cannot close the same number twice.
  fd_ = -1;
  // If the close reports a late write error, the rename is not tried and the file already at path_
  // stays as it was.
  if (::close(fd) != 0 || std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    error = "cannot write " + path_ + ": " + std::strerror(errno);
    ::unlink(temporary_.c_str());
    temporary_.clear();
    return false;
  }
  temporary_.clear();
  return true;
}

void OutputFile::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  // With both members reset, another call does nothing.
  temporary_.clear();
}

}  // namespace quillet::preview
