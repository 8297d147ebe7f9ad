/*
 * Writes blocks to a file descriptor on one background thread, which the first Start creates.
 * Start swaps the block in and sets queued_; Run writes it with the mutex released, stores the
 * outcome and clears queued_, which lets Wait return. Wait must come between two Starts, because
 * Run reads block_ without the lock while it writes.
 */
#include "platform/block_writer.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/host_paths.h"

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
  if (!thread_.joinable()) block_.reserve(room_);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    block_.clear();
    // The caller gets the emptied buffer of the block before in exchange, ready to be filled
    // again.
    block_.swap(block);
    fd_ = fd;
    queued_ = true;
    inFlight_ = true;
  }
  if (!thread_.joinable()) {
    // The thread takes no signals: the program's handlers run on its own
    // thread, and an interrupted write is simply made again here.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    thread_ = std::thread([this] { Run(); });
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  } else {
    wake_.notify_one();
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
    if (!queued_) return;
    const std::string_view bytes = block_;
    const int fd = fd_;
    lock.unlock();
    Outcome outcome;
    while (outcome.written < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + outcome.written, bytes.size() - outcome.written);
      if (n > 0) {
        outcome.written += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // A write that takes 0 bytes counts as a full disk. written still holds the bytes that went
      // out before the failure.
      outcome.code = n < 0 ? IoCodeFromErrno(errno, HostOp::Write) : IoCodes::DiskFull;
      if (outcome.code == IoCodes::Ok) outcome.code = IoCodes::OtherFault;
      break;
    }
    lock.lock();
    outcome_ = outcome;
    queued_ = false;
    done_.notify_all();
  }
}

}  // namespace quillet
