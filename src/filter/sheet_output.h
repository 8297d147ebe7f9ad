// Where the filter's printer data goes: standard output, which the print
// system hands to the queue's device. Every form feed written is a sheet
// fed out, told as it goes (the page log counts what really went out).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/printers/printer_port.h"

namespace quillet::filter {

class SheetOutput {
 public:
  // fd: where the bytes go; sheet: called for each form feed written.
  SheetOutput(int fd, std::function<void()> sheet) : fd_(fd), sheet_(std::move(sheet)) {}
  // Every byte written, or false once a write failed (the device went
  // away): nothing more is written after that.
  bool Write(std::string_view bytes);
  bool Failed() const { return failed_; }
  uint64_t Written() const { return written_; }

 private:
  int fd_;
  std::function<void()> sheet_;
  bool failed_ = false;
  uint64_t written_ = 0;
};

// The output as a printer target: large blocks (the print system's pipe
// is no interactive printer); once a write failed the printer is off, so
// that the print stops there.
class SheetTarget final : public PrinterTarget {
 public:
  explicit SheetTarget(SheetOutput& out) : out_(out) {}
  IoCodes Write(std::string_view bytes) override {
    return out_.Write(bytes) ? IoCodes::Ok : IoCodes::OtherFault;
  }
  PrinterStates State() override {
    return out_.Failed() ? PrinterStates::Off : PrinterStates::Ready;
  }
  bool Interactive() const override { return false; }

 private:
  SheetOutput& out_;
};

}  // namespace quillet::filter
