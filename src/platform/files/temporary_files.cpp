// The register of temporary files in fixed buffers. A slot is filled first
// and marked used last, and marked unused before it is changed, so that a
// signal handler that interrupts either sees a whole entry or none.
#include "platform/files/temporary_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace quillet {

namespace {

bool SamePath(const char* stored, std::string_view path) {
  return std::strlen(stored) == path.size() && std::memcmp(stored, path.data(), path.size()) == 0;
}

}  // namespace

bool TemporaryFiles::Add(std::string_view hostPath) {
  if (hostPath.empty() || hostPath.size() >= kPathBytes) return false;
  if (hostPath.find('\0') != std::string_view::npos) return false;
  if (Contains(hostPath)) return true;
  for (Slot& s : slots_) {
    if (s.used) continue;
    std::memcpy(s.path, hostPath.data(), hostPath.size());
    s.path[hostPath.size()] = '\0';
    struct stat st;
    s.identified = lstat(s.path, &st) == 0;
    s.dev = s.identified ? st.st_dev : 0;
    s.ino = s.identified ? st.st_ino : 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    s.used = 1;
    return true;
  }
  return false;
}

void TemporaryFiles::Remove(std::string_view hostPath) {
  for (Slot& s : slots_)
    if (s.used && SamePath(s.path, hostPath)) s.used = 0;
}

bool TemporaryFiles::Contains(std::string_view hostPath) const {
  for (const Slot& s : slots_)
    if (s.used && SamePath(s.path, hostPath)) return true;
  return false;
}

size_t TemporaryFiles::size() const {
  size_t n = 0;
  for (const Slot& s : slots_) n += s.used ? 1 : 0;
  return n;
}

void TemporaryFiles::EraseAll() {
  for (Slot& s : slots_) {
    if (!s.used) continue;
    struct stat st;
    bool same = lstat(s.path, &st) == 0;
    if (same && s.identified) same = st.st_dev == s.dev && st.st_ino == s.ino;
    if (same) unlink(s.path);
    s.used = 0;
  }
}

}  // namespace quillet
