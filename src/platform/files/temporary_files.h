// The register of temporary files to erase when the program ends. It is
// kept in fixed buffers written when a file is registered, so that a signal
// handler can walk it (and erase the files) at any moment, even while the
// program is registering or forgetting one.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <cstddef>
#include <string>
#include <string_view>

namespace quillet {

class TemporaryFiles {
 public:
  static constexpr int kSlots = 4;
  static constexpr size_t kPathBytes = 4096;  // with the closing NUL

  // Registers a host path (once), with the device and inode it has now: only
  // that file is erased later, not one that has come to take its name.
  // False when the path is too long or the register is full.
  bool Add(std::string_view hostPath);
  void Remove(std::string_view hostPath);
  bool Contains(std::string_view hostPath) const;
  size_t size() const;
  bool empty() const { return size() == 0; }

  // Erases every registered file that is still the one registered and
  // forgets them all. Safe in a signal handler (lstat and unlink only).
  void EraseAll();

 private:
  struct Slot {
    volatile sig_atomic_t used = 0;
    bool identified = false;  // dev and ino known
    dev_t dev = 0;
    ino_t ino = 0;
    char path[kPathBytes] = {};
  };
  Slot slots_[kSlots];
};

}  // namespace quillet
