// The private directory's making and removal, and the copy of a stream
// into it.
#include "platform/files/private_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace quillet {

std::string HostTemporaryDirectory() {
  const char* dir = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset; otherwise names built as dir + "/..." would land in the root
  // directory.
  return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

namespace {

constexpr size_t kSpoolBlock = 64 * 1024;

}  // namespace

PrivateDirectory::~PrivateDirectory() {
  if (path_.empty()) return;
  // Only this run's files are in it: everything goes.
  if (DIR* dir = opendir(path_.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      // unlink does not take subdirectories, and one left behind would make the rmdir below fail,
      // so only files belong in here.
      if (name != "." && name != "..") unlink((path_ + "/" + name).c_str());
    }
    closedir(dir);
  }
  rmdir(path_.c_str());
}

int PrivateDirectory::Make() {
  if (!path_.empty()) return 0;
  std::string pattern =
      parent_ + (parent_.empty() || parent_.back() != '/' ? "/" : "") + prefix_ + ".XXXXXX";
  // mkdtemp fills in the Xs in place. path_ is set only after it succeeds, so a failed Make can be
  // tried again and the destructor has nothing to remove.
  if (mkdtemp(pattern.data()) == nullptr) return errno;
  path_ = pattern;
  return 0;
}

SpoolOutcome SpoolInto(int fd, const PrivateDirectory& dir, const StopFlag& stop) {
  // A number of its own for each copy.
  std::string path;
  int copy = -1;
  for (int n = 1; copy < 0; ++n) {
    path = dir.Path() + "/input-" + std::to_string(n);
    // O_EXCL refuses a name that exists, and EEXIST moves on to the next number: with input-1 and
    // input-2 there, this copy becomes input-3.
    copy = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (copy < 0 && errno != EEXIST) return {SpoolOutcome::Fault::CannotMake, errno, {}};
  }
  std::vector<char> block(kSpoolBlock);
  SpoolOutcome outcome;
  for (;;) {
    const ssize_t n = ::read(fd, block.data(), block.size());
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR && stop == 0) continue;
      outcome = errno == EINTR ? SpoolOutcome{SpoolOutcome::Fault::Interrupted, EINTR, {}}
                               : SpoolOutcome{SpoolOutcome::Fault::Read, errno, {}};
      break;
    }
    size_t done = 0;
    while (done < static_cast<size_t>(n)) {
      const ssize_t w = ::write(copy, block.data() + done, static_cast<size_t>(n) - done);
      if (w < 0 && errno == EINTR && stop == 0) continue;
      // A write may take only part of the block, so done moves on by what was taken. A result of 0
      // is reported as ENOSPC, since retrying it could loop forever.
      if (w <= 0) {
        outcome = {SpoolOutcome::Fault::Write, w < 0 ? errno : ENOSPC, {}};
        break;
      }
      done += static_cast<size_t>(w);
    }
    // The break above leaves only the write loop; this one ends the reading too.
    if (outcome.fault != SpoolOutcome::Fault::None) break;
  }
  // close can be the first to report a failed write, so it is checked, but it does not replace an
  // earlier fault.
  if (::close(copy) != 0 && outcome.fault == SpoolOutcome::Fault::None)
    outcome = {SpoolOutcome::Fault::Write, errno, {}};
  if (outcome.fault != SpoolOutcome::Fault::None) {
    unlink(path.c_str());
    return outcome;
  }
  outcome.path = path;
  return outcome;
}

}  // namespace quillet
