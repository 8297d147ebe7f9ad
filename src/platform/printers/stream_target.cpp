/*
 * Hands printer bytes straight to an open descriptor, looping until all are taken or a write
 * fails. The first failure is latched: later writes return its code without touching the
 * descriptor, and state and report are read from the same flag.
 */
#include "platform/printers/stream_target.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/host_io.h"
#include "platform/os/io_code.h"

namespace quillet {

namespace {

class DescriptorTarget final : public PrinterTarget {
 public:
  DescriptorTarget(int fd, std::string what, const StopFlag& stop)
      : fd_(fd), what_(std::move(what)), stop_(stop) {}
  IoCodes Write(std::string_view bytes) override {
    if (failed_) return code_;
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n > 0) {
        bytes.remove_prefix(static_cast<size_t>(n));
        continue;
      }
      // Once stop_ is nonzero, an EINTR or EAGAIN is no longer retried and falls through to be
      // latched as the failure.
      if (n < 0 && errno == EINTR && stop_ == 0) continue;
      if (n < 0 && errno == EAGAIN && stop_ == 0) {
        // The 100 ms limit brings the loop back to stop_ even while the reader takes nothing.
        pollfd p{fd_, POLLOUT, 0};
        (void)poll(&p, 1, 100);
        continue;
      }
      failed_ = true;
      // A write returning 0 sets no errno, so it gets a fixed code.
      code_ = n < 0 ? IoCodeFromErrno(errno, HostOp::Write) : IoCodes::DiskFull;
      return code_;
    }
    return IoCodes::Ok;
  }
  PrinterStates State() override { return failed_ ? PrinterStates::Off : PrinterStates::Ready; }
  bool Interactive() const override { return false; }
  PrinterReport Report() const override {
    if (!failed_) return {};
    return {"a write to " + what_ + " failed\n", true};
  }

 private:
  int fd_;
  std::string what_;
  const StopFlag& stop_;
  bool failed_ = false;
  IoCodes code_ = IoCodes::Ok;
};

}  // namespace

std::unique_ptr<PrinterTarget> MakeDescriptorTarget(int fd, std::string what,
                                                    const StopFlag& stop) {
  return std::make_unique<DescriptorTarget>(fd, std::move(what), stop);
}

}  // namespace quillet
