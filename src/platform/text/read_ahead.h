// Reads a regular file ahead, a few blocks at a time, on a thread of its
// own, while the reader works on the blocks before: the copy out of the
// system's cache runs beside the scanning of lines instead of between
// blocks. The thread is woken when half the ring is free, not for every
// block: a wake-up can cost more than the read of a block.
// Regular files only: a pipe or a device read ahead could hold the thread
// in a read nobody asked for.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace quillet {

class ReadAhead {
 public:
  // Blocks of block bytes, up to slots of them read ahead, each in a buffer
  // of room bytes (at least block: a reader may want bytes after a block).
  ReadAhead(size_t block, size_t room, size_t slots);
  // Waits for a read in flight, then stops the thread.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // The block of fd at offset at into to, which holds at least room bytes
  // and keeps at least its size (a block read ahead is traded in whole);
  // the reading ahead goes on from there. The length; 0 at the end; -1 on
  // failure, with errno.
  ssize_t Read(int fd, off_t at, std::vector<uint8_t>& to);
  // Forgets what was read ahead (before fd is closed or read elsewhere).
  void Drop();

 private:
  struct Slot {
    std::vector<uint8_t> bytes;
    ssize_t length = 0;
    int error = 0;
  };
  void DropLocked(std::unique_lock<std::mutex>& lock);
  void Run();

  const size_t block_;
  const size_t room_;
  std::mutex mutex_;
  std::condition_variable wake_;   // room in the ring, or the stop
  std::condition_variable ready_;  // a block read, or a read finished
  std::vector<Slot> ring_;
  size_t head_ = 0;    // the next block to take
  size_t filled_ = 0;  // blocks read and not yet taken, from head_ on
  int fd_ = -1;
  off_t taken_ = 0;          // the offset of the block at head_
  off_t next_ = 0;           // the offset the thread reads next
  bool active_ = false;      // reading ahead fd_
  bool ended_ = false;       // the last read found the end or failed
  bool full_ = false;        // the thread waits for half the ring
  bool reading_ = false;     // the thread is in a read
  unsigned generation_ = 0;  // a Drop makes a read in flight stale
  bool stop_ = false;
  bool started_ = false;  // the thread was asked for
  std::thread thread_;    // none when the system gave none: no reading ahead
};

}  // namespace quillet
