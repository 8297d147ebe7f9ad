// A directory on which a tiny file system is mounted and filled up, so that
// every write below it meets a full disk (ENOSPC), as a real one does. It
// needs the right to mount (root); without it Ready() is false and the test
// skips.
#pragma once

#include <filesystem>

namespace quillet::test {

class FullDisk {
 public:
  // dir must exist and be empty; nothing may have it as its working
  // directory yet.
  explicit FullDisk(std::filesystem::path dir);
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  bool Ready() const { return mounted_; }
  // Room again: the filler goes.
  void MakeRoom();

 private:
  std::filesystem::path dir_;
  bool mounted_ = false;
};

}  // namespace quillet::test
