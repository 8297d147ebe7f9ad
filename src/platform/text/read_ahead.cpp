/*
 * Passes file blocks through a ring that one thread fills and the reader empties; one mutex guards
 * the shared state and is let go during file reads. A Read at the expected descriptor and offset
 * takes the slot at the head; otherwise it drops the ring, reads the block itself and sets the
 * thread going just after it.
 */
#include "platform/text/read_ahead.h"

#include <algorithm>
#include <cerrno>

#include "platform/os/host_io.h"
#include "platform/os/quiet_thread.h"

namespace quillet {

ReadAhead::ReadAhead(size_t block, size_t room, size_t slots)
    : block_(block), room_(std::max(block, room)), ring_(slots) {}

ReadAhead::~ReadAhead() {
  if (!thread_.joinable()) return;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    DropLocked(lock);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

ssize_t ReadAhead::Read(int fd, off_t at, std::vector<uint8_t>& to) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (active_ && fd_ == fd && taken_ == at) {
    // This wait ends even at the end of the file: a read that gave 0 or -1 fills a slot too, and
    // taking that slot clears active_.
    ready_.wait(lock, [this] { return filled_ > 0; });
    Slot& slot = ring_[head_];
    const ssize_t n = slot.length;
    head_ = (head_ + 1) % ring_.size();
    --filled_;
    if (n > 0) {
      if (slot.bytes.size() < to.size()) slot.bytes.resize(to.size());
      slot.bytes.swap(to);
      taken_ += n;
      if (full_ && filled_ <= ring_.size() / 2) wake_.notify_one();
    } else {
      active_ = false;  // the end, or a failure: nothing more to read ahead
      errno = slot.error;
    }
    return n;
  }
  DropLocked(lock);
  lock.unlock();
  const ssize_t n = ReadAt(fd, to.data(), block_, at);
  if (n <= 0) return n;
  lock.lock();
  for (Slot& slot : ring_)
    if (slot.bytes.size() < room_) slot.bytes.resize(room_);
  fd_ = fd;
  taken_ = next_ = at + n;
  head_ = filled_ = 0;
  active_ = true;
  ended_ = full_ = false;
  if (!started_) {
    started_ = true;
    (void)StartQuietThread(thread_, [this] { Run(); });
  }
  if (thread_.joinable())
    wake_.notify_one();
  else
    active_ = false;  // no thread to be had: every block is read when asked for
  return n;
}

void ReadAhead::Drop() {
  std::unique_lock<std::mutex> lock(mutex_);
  DropLocked(lock);
}

// The thread writes into a slot without the lock, so a read in flight is waited out before the
// ring is reused; the raised generation makes Run discard its result.
void ReadAhead::DropLocked(std::unique_lock<std::mutex>& lock) {
  ++generation_;
  active_ = false;
  ready_.wait(lock, [this] { return !reading_; });
  filled_ = 0;
}

void ReadAhead::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // With 8 slots, a full ring sets full_, and the thread then sleeps until 4 are left (4 < 8 / 2
    // + 1), the count at which Read starts to notify it.
    wake_.wait(lock, [this] {
      return stop_ ||
             (active_ && !ended_ && filled_ < (full_ ? ring_.size() / 2 + 1 : ring_.size()));
    });
    if (stop_) return;
    full_ = false;
    Slot& slot = ring_[(head_ + filled_) % ring_.size()];
    const int fd = fd_;
    const off_t at = next_;
    const unsigned generation = generation_;
    reading_ = true;
    lock.unlock();
    const ssize_t n = ReadAt(fd, slot.bytes.data(), block_, at);
    const int error = errno;
    lock.lock();
    reading_ = false;
    if (generation == generation_) {
      slot.length = n;
      slot.error = error;
      ++filled_;
      if (n > 0)
        next_ += n;
      else
        ended_ = true;
      full_ = filled_ == ring_.size();
    }
    ready_.notify_all();
  }
}

}  // namespace quillet
