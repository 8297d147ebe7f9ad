// The job's input, spooled when it comes on standard input.
#include "filter/job_input.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace quillet::filter {

namespace {

// A single write may take only part of the block, so the loop moves p on by what was taken until n
// is 0. A signal that interrupts the call is a retry; any other failure, or a write that takes
// nothing, ends it with false and leaves errno for the caller's message.
bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

std::string WorkDirectory() {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

JobInput::~JobInput() {
  if (spooled_) ::unlink(path_.c_str());
}

bool JobInput::Open(const std::string& file, int fd, const std::string& workDir,
                    std::string& error) {
  int in = fd;
  if (!file.empty()) {
    path_ = file;
    in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
      error = "Cannot open " + file + ": " + std::strerror(errno);
      return false;
    }
    char first = 0;
    // An empty file gives a read of 0 bytes, so it counts as not starting with ESC.
    escape_ = ::read(in, &first, 1) == 1 && first == '\x1b';
    ::close(in);
    return true;
  }
  // mkstemp writes the unique name over the six X's in place, so the string must be a modifiable
  // one of our own.
  std::string name = workDir + "/quillet-escp-XXXXXX";
  const int out = ::mkstemp(name.data());
  if (out < 0) {
    error = "Cannot create a work file in " + workDir + ": " + std::strerror(errno);
    return false;
  }
  path_ = name;
  // Set only once the work file exists: the destructor then removes it even when the copying below
  // fails, and a file the caller named is never unlinked.
  spooled_ = true;
  std::vector<char> block(1 << 16);
  bool first = true;
  for (;;) {
    const ssize_t n = ::read(in, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // The message is built before the close, which could change errno.
      error = std::string("Cannot read the job: ") + std::strerror(errno);
      ::close(out);
      return false;
    }
    if (n == 0) break;
    // Only the first block's first byte counts; an ESC that opens a later block is ordinary data.
    if (first) escape_ = block[0] == '\x1b';
    first = false;
    if (!WriteAll(out, block.data(), static_cast<size_t>(n))) {
      error = "Cannot write the work file in " + workDir + ": " + std::strerror(errno);
      ::close(out);
      return false;
    }
  }
  // Some write errors are only reported at close, so the copy counts as whole only after it
  // succeeds.
  if (::close(out) != 0) {
    error = "Cannot write the work file in " + workDir + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace quillet::filter
