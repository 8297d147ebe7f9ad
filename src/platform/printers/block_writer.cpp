/*
 * One worker thread and its caller take turns with a single block. Start swaps the block in and
 * raises queued_, Run writes it with the mutex released, and Wait sleeps until queued_ falls, then
 * returns the outcome.
 */
#include "platform/printers/block_writer.h"

#include "platform/os/host_io.h"
#include "platform/os/quiet_thread.h"

namespace quillet {

BlockWriter::~BlockWriter() {
  if (!thread_.joinable()) return;
  (void)Wait();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void BlockWriter::Start(int fd, ByteBuffer& block) {
  if (!started_) block_.reserve(room_);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    block_.clear();
    block_.swap(block);
    fd_ = fd;
    queued_ = true;
    inFlight_ = true;
  }
  if (!started_) {
    started_ = true;
    (void)StartQuietThread(thread_, [this] { Run(); });
  }
  if (thread_.joinable()) {
    wake_.notify_one();
  } else {
    // No thread to be had: the block is written here and now.
    outcome_ = WriteAll(fd_, block_);
    queued_ = false;
  }
}

BlockWriter::Outcome BlockWriter::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return !queued_; });
  inFlight_ = false;
  return outcome_;
}

void BlockWriter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return queued_ || stop_; });
    // A stop counts only when nothing is queued, so a block already handed over is still written.
    if (!queued_) return;
    // The view stays valid unlocked because block_ changes only in Start, which needs nothing in
    // flight.
    const std::string_view bytes = block_;
    const int fd = fd_;
    lock.unlock();
    const Outcome outcome = WriteAll(fd, bytes);
    lock.lock();
    outcome_ = outcome;
    queued_ = false;
    done_.notify_all();
  }
}

}  // namespace quillet
