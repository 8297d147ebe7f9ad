// The browser's memory: a fixed budget standing in for the DOS free memory,
// so that the browser's limits (32767 entries) hold the same on every host.
#include "platform/os/memory.h"

#include <algorithm>

#include "platform/platform.h"
#include "platform/platform_state.h"

namespace quillet {

int64_t LargestFreeBlock(const Platform& p) {
  return std::max<int64_t>(0, State(p).memory.total - State(p).memory.used);
}

bool Allocate(Platform& p, int64_t bytes) {
  if (bytes < 0 || bytes > LargestFreeBlock(p)) return false;
  State(p).memory.used += bytes;
  return true;
}

void Release(Platform& p, int64_t bytes) {
  if (bytes < 0) return;
  State(p).memory.used = std::max<int64_t>(0, State(p).memory.used - bytes);
}

void SetMemoryBudget(Platform& p, int64_t bytes) {
  State(p).memory.total = std::max<int64_t>(0, bytes);
}

}  // namespace quillet
