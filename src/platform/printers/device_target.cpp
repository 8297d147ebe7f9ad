// The device target: a printer on a character device or a FIFO.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "platform/os/clock.h"
#include "platform/os/linux_calls.h"
#include "platform/printers/printer_port.h"
#include "platform/printers/printer_targets.h"
#include "platform/printers/target_io.h"

namespace quillet {

namespace {

// A printer on a character device or a FIFO, opened non-blocking, so that
// neither the open (a FIFO nobody reads) nor a write (a printer that takes
// nothing) ever holds the program: a device that cannot be opened is
// off-line and is opened again at the next write or query; bytes it cannot
// take yet wait and make it busy. A write that fails makes it off-line: the
// next query says so, and the ones after open the device again. Its pauses
// (a state query's, the last bytes' at the end) are on the clock it is
// given.
class DeviceTarget : public PrinterTarget {
 public:
  DeviceTarget(std::string path, Clock& clock) : path_(std::move(path)), clock_(clock) { Open(); }
  ~DeviceTarget() override { Finish(""); }

  void Finish(std::string_view /*notice*/) override {
    if (fd_ >= 0) {
      if (!waiting_.Drain(fd_, kLastBytesIdleMs, clock_)) waiting_.Drop();
      ::close(fd_);
      fd_ = -1;
    }
  }

  PrinterReport Report() const override {
    if (waiting_.Dropped() == 0) return {};
    return {"quillet: the printer " + path_ + " stopped taking bytes before the end of the print\n",
            true};
  }

  IoCodes Write(std::string_view bytes) override {
    if (failed_ || (fd_ < 0 && !Open())) return IoCodes::FileNotOpen;
    waiting_.Add(bytes);
    return Fail(waiting_.Offer(fd_));
  }

  PrinterStates State() override {
    if (failed_ && !reported_) {
      reported_ = true;
      return PrinterStates::Off;
    }
    if (failed_) {
      failed_ = false;
      if (fd_ >= 0) ::close(fd_);
      fd_ = -1;
    }
    if (fd_ < 0 && !Open()) return PrinterStates::Off;
    if (!waiting_.Empty()) {
      if (Fail(waiting_.Offer(fd_)) != IoCodes::Ok) return State();
      if (!waiting_.Empty()) {
        clock_.Sleep(Backlog::kOfferPauseMs);
        if (Fail(waiting_.Offer(fd_)) != IoCodes::Ok) return State();
        if (!waiting_.Empty()) return PrinterStates::Busy;
      }
    }
    int reg = 0;
    if (!ReadPortStatus(fd_, reg)) {
      // A character device without status lines (a serial adapter, or
      // /dev/null) and a FIFO are taken as ready.
      return (errno == ENOTTY || errno == EINVAL) ? PrinterStates::Ready : PrinterStates::Off;
    }
    return DecodePrinterStatus(BiosStatusFromPort(reg));
  }

  bool Interactive() const override { return true; }

  size_t Waiting() override {
    if (fd_ >= 0 && !failed_) (void)Fail(waiting_.Offer(fd_));
    return waiting_.Size();
  }

 private:
  bool Open() {
    // A FIFO without a reader gives ENXIO at once.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    return fd_ >= 0;
  }

  // A write that failed gives up the print: what waits is dropped, and the
  // device is closed at once. A FIFO keeps what its reader left unread for
  // as long as a writer has it open: a reader that came later would get it.
  IoCodes Fail(IoCodes code) {
    if (code != IoCodes::Ok) {
      failed_ = true;
      reported_ = false;
      waiting_.Drop();
      if (fd_ >= 0) ::close(fd_);
      fd_ = -1;
    }
    return code;
  }

  std::string path_;
  Clock& clock_;
  int fd_ = -1;
  Backlog waiting_;
  bool failed_ = false;    // a write failed: off-line
  bool reported_ = false;  // a state query has said so since
};

}  // namespace

// A target on the device or FIFO at path (it need not be there yet).
std::unique_ptr<PrinterTarget> MakeDeviceTarget(const std::string& path, Clock& clock) {
  return std::make_unique<DeviceTarget>(path, clock);
}

}  // namespace quillet
