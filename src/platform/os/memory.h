// The memory that the browser's screen copy and entry list draw on: a fixed
// budget standing in for the DOS free memory.
#pragma once

#include <cstdint>

namespace quillet {

class Platform;

struct MemoryBudget {
  // Room for the browser's screen copy (ScreenRows x 160) and 32767
  // entries of 32 bytes, with the 64 bytes a pass wants to start.
  static constexpr int64_t kDefaultBytes = 25 * 160 + 32767LL * 32 + 64;
  int64_t total = kDefaultBytes;
  int64_t used = 0;
};

int64_t LargestFreeBlock(const Platform& p);
// False when the block does not fit; nothing is taken then.
bool Allocate(Platform& p, int64_t bytes);
void Release(Platform& p, int64_t bytes);
void SetMemoryBudget(Platform& p, int64_t bytes);  // tests

}  // namespace quillet
