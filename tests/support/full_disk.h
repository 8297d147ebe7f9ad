// A directory on which a tiny file system is mounted and filled up, so that
// every write below it meets a full disk (ENOSPC), as a real one does; or
// one left empty, that a print fills up part of the way. It needs the right
// to mount (root); without it Ready() is false and the test skips.
#pragma once

#include <filesystem>

namespace quillet::test {

class FullDisk {
 public:
  // dir must exist and be empty; nothing may have it as its working
  // directory yet. A disk of size bytes ("64k"), filled at once, or left
  // empty for a print to fill.
  explicit FullDisk(std::filesystem::path dir, const char* size = "64k", bool filled = true);
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  bool Ready() const { return mounted_; }
  // Room again: the filler goes.
  void MakeRoom();
  // Room again: the disk is made this large ("8m"), as a remount does.
  bool Grow(const char* size);

 private:
  std::filesystem::path dir_;
  bool mounted_ = false;
};

}  // namespace quillet::test
