// The file out of sight and its putting in place.
#include "platform/files/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/files/private_directory.h"
#include "platform/os/linux_calls.h"

namespace quillet {

namespace {

std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// "DIR/.NAME.XXXXXX" for mkstemp.
std::string TemporaryPattern(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  return dir + "." + base + ".XXXXXX";
}

// The signals that could end the program between giving the file a name
// and putting it in place are held back for those two steps.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &old_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

}  // namespace

bool OutputFile::OpenForStandardOutput(std::string& error) {
  const std::string dir = HostTemporaryDirectory();
  fd_ = OpenUnnamedFile(dir, 0600);
  if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // A name only for the moment it takes to open it.
    std::string pattern = dir + "/quillet-preview.XXXXXX";
    fd_ = mkstemp(pattern.data());
    if (fd_ >= 0) ::unlink(pattern.c_str());
  }
  if (fd_ >= 0) return true;
  error = "cannot make a temporary file in " + dir + ": " + std::strerror(errno);
  return false;
}

bool OutputFile::CopyToStandardOutput(std::string& error) {
  // An unnamed file is open for writing alone: it is read through a second
  // opening of its own.
  const int from = OpenAgain(fd_, O_RDONLY | O_CLOEXEC);
  if (from < 0) {
    error = std::string("cannot read the temporary file: ") + std::strerror(errno);
    return false;
  }
  const bool copied = CopyFrom(from, error);
  ::close(from);
  return copied;
}

bool OutputFile::CopyFrom(int from, std::string& error) {
  std::vector<char> block(1 << 16);
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(from, block.data(), block.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::string("cannot read the temporary file: ") + std::strerror(errno);
      return false;
    }
    if (n == 0) return true;
    at += n;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(STDOUT_FILENO, block.data() + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        error = std::string("cannot write standard output: ") + std::strerror(errno);
        return false;
      }
      done += w;
    }
  }
}

bool OutputFile::Open(const std::string& path, std::string& error) {
  Abandon();
  toStdout_ = path == "-";
  if (toStdout_) {
    path_ = path;
    return OpenForStandardOutput(error);
  }
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    error = "cannot write " + path + ": it is a directory";
    return false;
  }
  path_ = path;
  fd_ = OpenUnnamedFile(Folder(path), 0666);
  if (fd_ >= 0) return true;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  // A file system without unnamed files: a hidden name beside the final one.
  const std::string pattern = TemporaryPattern(path);
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd_ = mkstemp(name.data());
  if (fd_ < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  // mkstemp makes the file for its owner alone; the final file gets the
  // mode every other file of the program gets (0666 less the umask).
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd_, 0666 & ~mask);
  temporary_ = name.data();
  return true;
}

bool OutputFile::Commit(std::string& error) {
  if (fd_ < 0) {
    error = "cannot write " + path_ + ": it was not opened";
    return false;
  }
  if (toStdout_) {
    const bool copied = CopyToStandardOutput(error);
    Abandon();
    return copied;
  }
  auto fail = [&](int code) {
    error = "cannot write " + path_ + ": " + std::strerror(code);
    Abandon();
    return false;
  };
  if (fsync(fd_) != 0 && errno != EINVAL) return fail(errno);
  SignalsHeld held;
  if (temporary_.empty()) {
    // Link the unnamed file under a hidden name, then rename that over the
    // final one, which replaces an earlier file in one step.
    const std::string pattern = TemporaryPattern(path_);
    for (int attempt = 0; attempt < 100 && temporary_.empty(); ++attempt) {
      std::string name = pattern.substr(0, pattern.size() - 6);
      unsigned seed = static_cast<unsigned>(std::time(nullptr)) ^
                      static_cast<unsigned>(getpid() << 8) ^ static_cast<unsigned>(attempt * 7919);
      for (int i = 0; i < 6; ++i) {
        seed = seed * 1103515245u + 12345u;
        name.push_back("abcdefghijklmnopqrstuvwxyz0123456789"[(seed >> 16) % 36]);
      }
      if (NameUnnamedFile(fd_, name))
        temporary_ = name;
      else if (errno != EEXIST)
        return fail(errno);
    }
    if (temporary_.empty()) return fail(EEXIST);
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return fail(errno);
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) return fail(errno);
  temporary_.clear();
  return true;
}

void OutputFile::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace quillet
