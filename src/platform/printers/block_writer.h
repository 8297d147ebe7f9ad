// Writes a file a block at a time on a thread of its own: while one block
// goes into the file, the program makes the next: the system's writes run
// beside the reading and the making of lines instead of after them.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/os/host_io.h"
#include "platform/os/io_code.h"
#include "platform/printers/byte_buffer.h"

namespace quillet {

class BlockWriter {
 public:
  // Blocks are of up to room bytes: the writer's own block has that room
  // from the start, so that what it gives back needs no growing.
  explicit BlockWriter(size_t room) : room_(room) {}
  // Waits for the block in flight, then stops the thread.
  ~BlockWriter();
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  // How the block in flight went: its IoCode (Ok when every byte went) and
  // how many of its bytes were written.
  using Outcome = WriteOutcome;

  // Starts writing the block to fd; nothing may be in flight. The block is
  // taken whole (swapped), and block is given the room of the one before,
  // emptied.
  void Start(int fd, ByteBuffer& block);
  // True while a block was started and not yet waited for.
  bool InFlight() const { return inFlight_; }
  // Waits for the block in flight to be written (or to fail).
  Outcome Wait();
  // The bytes of the last block started, until the next Start.
  std::string_view Block() const { return block_; }

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;  // a block to write, or the stop
  std::condition_variable done_;  // the block is written
  size_t room_;
  ByteBuffer block_;
  int fd_ = -1;
  bool queued_ = false;  // a block for the thread
  bool stop_ = false;
  bool inFlight_ = false;  // the caller's view: started, not yet waited for
  Outcome outcome_;
  bool started_ = false;  // the first block came (and the thread was asked for)
  std::thread thread_;    // none when the system gave none: blocks are written at once
};

}  // namespace quillet
