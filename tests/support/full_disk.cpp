/*
 * Mounts a small tmpfs over a directory and, if asked, writes a filler file until the kernel takes
 * no more. Room comes back by deleting that file or by remounting with a larger size, and the
 * destructor detaches the mount.
 */
#include "support/full_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <string>

namespace quillet::test {

namespace {

constexpr char kFiller[] = ".filler";

}  // namespace

FullDisk::FullDisk(std::filesystem::path dir, const char* size, bool filled)
    : dir_(std::move(dir)) {
  const std::string options = std::string("size=") + size;
  mounted_ =
      ::mount("quillet-test", dir_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
  // Without this return after a failed mount, the loops below would fill the host's own disk.
  if (!mounted_ || !filled) return;
  const std::string filler = (dir_ / kFiller).string();
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  const std::string block(4096, 'f');
  while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
  }
  // The last pages a write could still take, one byte at a time.
  while (fd >= 0 && ::write(fd, block.data(), 1) > 0) {
  }
  if (fd >= 0) ::close(fd);
}

FullDisk::~FullDisk() {
  // A detached mount goes away even while files on it are still open.
  if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
}

void FullDisk::MakeRoom() {
  ::unlink((dir_ / kFiller).c_str());
}

bool FullDisk::Grow(const char* size) {
  const std::string options = std::string("size=") + size;
  return ::mount("quillet-test", dir_.c_str(), "tmpfs", MS_REMOUNT | MS_NOSUID | MS_NODEV,
                 options.c_str()) == 0;
}

}  // namespace quillet::test
