// Inside the printers room: what the device and the command target share.
// Bytes a printer has not taken yet (Backlog), a write with SIGPIPE held
// back, and the sizes of the channel's blocks. The pauses between two
// offers go through the clock the target was opened with.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/os/clock.h"
#include "platform/os/host_io.h"
#include "platform/os/io_code.h"

namespace quillet {

constexpr size_t kBlock = 64 * 1024;

// A capture file takes its bytes in blocks of this size, each written on
// the block writer's thread while the print makes the next: a print of
// hundreds of megabytes costs a thousand writes, not several thousand, and
// none of them holds the print up. Two blocks are held (the one being made
// and the one being written).
constexpr size_t kFileBlock = 256 * 1024;

// write(2) with SIGPIPE held back: a reader that has gone (a FIFO's, a
// command's) gives EPIPE here and can never end the program.
ssize_t WriteHoldingSigpipe(int fd, const char* data, size_t size);

// Bytes for a descriptor that never blocks the program: what it cannot take
// yet waits and is offered again at the next write or state query.
class Backlog {
 public:
  // The pause before bytes a reader did not take are offered again.
  static constexpr int kOfferPauseMs = 10;

  // Offers what waits; Ok, or the code of a hard failure (what waits is then
  // dropped: the reader has gone).
  IoCodes Offer(int fd) {
    size_t done = 0;
    IoCodes code = IoCodes::Ok;
    while (done < bytes_.size()) {
      const ssize_t n = WriteHoldingSigpipe(fd, bytes_.data() + done, bytes_.size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
        continue;
      }
      if (n == 0 || errno == EAGAIN || errno == EWOULDBLOCK) break;
      code = IoCodeFromErrno(errno, HostOp::Write);
      if (code == IoCodes::Ok) code = IoCodes::OtherFault;
      Drop();
      return code;
    }
    bytes_.erase(0, done);
    return code;
  }
  // Offers what waits for as long as the reader keeps taking it, and no
  // longer than idleMs of the clock without progress; true when everything
  // went.
  bool Drain(int fd, int idleMs, Clock& clock) {
    int idle = 0;
    while (!bytes_.empty() && idle < idleMs) {
      const size_t before = bytes_.size();
      if (Offer(fd) != IoCodes::Ok) return false;
      if (bytes_.size() == before) {
        idle += kOfferPauseMs;
        clock.Sleep(kOfferPauseMs);
      } else {
        idle = 0;
      }
    }
    return bytes_.empty();
  }
  void Add(std::string_view bytes) { bytes_.append(bytes); }
  bool Empty() const { return bytes_.empty(); }
  size_t Size() const { return bytes_.size(); }
  // What waits is given up, never to be offered again.
  void Drop() {
    dropped_ += bytes_.size();
    bytes_.clear();
  }
  // Bytes given up so far.
  size_t Dropped() const { return dropped_; }

 private:
  std::string bytes_;
  size_t dropped_ = 0;
};

// At the end of the run a printer that still takes bytes gets the last of
// them; one that has taken nothing for this long is given up.
constexpr int kLastBytesIdleMs = 500;

}  // namespace quillet
