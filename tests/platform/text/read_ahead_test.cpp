// Reading ahead: the blocks come out as a plain read gives them, in order,
// across many turns of the ring, and a read anywhere else (another offset,
// another file at the same descriptor number) starts again there.
#include "platform/text/read_ahead.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/rig.h"

namespace quillet {
namespace {

using test::TempDir;

constexpr size_t kBlock = 4096, kRoom = kBlock + 16, kSlots = 4;

std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// The file from at to its end, block by block, as the reader gives it.
std::string ReadFrom(ReadAhead& ahead, int fd, off_t at) {
  std::string got;
  std::vector<uint8_t> to(kRoom);
  for (;;) {
    const ssize_t n = ahead.Read(fd, at, to);
    EXPECT_GE(n, 0);
    EXPECT_GE(to.size(), kRoom) << "the buffer keeps its room";
    if (n <= 0) return got;
    got.append(reinterpret_cast<const char*>(to.data()), static_cast<size_t>(n));
    at += n;
  }
}

TEST(ReadAhead, GivesTheFileInOrderAcrossManyTurnsOfTheRing) {
  TempDir dir;
  // 37 blocks and a part: the ring of four turns many times.
  const std::string bytes = RandomBytes(37 * kBlock + 123, 1);
  const int fd = ::open(dir.Write("f", bytes).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ReadAhead ahead(kBlock, kRoom, kSlots);
  EXPECT_EQ(ReadFrom(ahead, fd, 0), bytes);
  EXPECT_EQ(ReadFrom(ahead, fd, 0), bytes) << "read again from the start";
  ::close(fd);
}

TEST(ReadAhead, AReadElsewhereStartsThere) {
  TempDir dir;
  const std::string a = RandomBytes(20 * kBlock + 7, 2), b = RandomBytes(9 * kBlock + 1, 3);
  const std::string pathA = dir.Write("a", a).string(), pathB = dir.Write("b", b).string();
  ReadAhead ahead(kBlock, kRoom, kSlots);
  std::vector<uint8_t> to(kRoom);
  const int fdA = ::open(pathA.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fdA, 0);
  // Three blocks in (the ring is reading on), then somewhere else.
  for (off_t at = 0; at < 3 * static_cast<off_t>(kBlock); at += kBlock)
    ASSERT_EQ(ahead.Read(fdA, at, to), static_cast<ssize_t>(kBlock));
  EXPECT_EQ(ReadFrom(ahead, fdA, 5000), a.substr(5000)) << "an offset of its own";
  ASSERT_EQ(ahead.Read(fdA, 0, to), static_cast<ssize_t>(kBlock));
  // Another file that takes the same descriptor number once the first is
  // closed: what was read ahead of the first (time enough to fill the ring
  // is given) is never given for it.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ahead.Drop();
  ::close(fdA);
  const int fdB = ::open(pathB.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(fdB, fdA);
  EXPECT_EQ(ReadFrom(ahead, fdB, kBlock), b.substr(kBlock));
  ::close(fdB);
}

}  // namespace
}  // namespace quillet
