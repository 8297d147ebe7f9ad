// What the engine prints into: the printer channel, and the opening again of
// the file being printed. PlatformLink reaches both through the DOS
// services of a run; ChannelLink through a channel of its own and the held
// file's host path, with no screen, keys or drives behind it.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/os/clock.h"
#include "platform/os/io_code.h"
#include "platform/printers/printer_port.h"
#include "platform/text/text_file.h"

namespace quillet {

class PrinterLink {
 public:
  virtual ~PrinterLink() = default;
  [[nodiscard]] virtual IoCodes Write(std::string_view bytes) = 0;
  [[nodiscard]] virtual PrinterStates State() = 0;
  // Every buffered byte handed on now (a capture file's last block too).
  [[nodiscard]] virtual IoCodes HandOn() = 0;
  // More than a block handed on and not yet taken.
  [[nodiscard]] virtual bool Backlogged() = 0;
  [[nodiscard]] virtual IoCodes WriteSetUp(std::string_view bytes, bool fresh) = 0;
  virtual void NameJob(std::string_view name) = 0;
  // A print whose printer went off can go on once it is back.
  [[nodiscard]] virtual bool Resumable() = 0;
  // Its job can be lost in mid-print (a network printer); a capture file
  // is resumable but loses nothing.
  [[nodiscard]] virtual bool LosesJobs() = 0;
  // Such a printer's job lost in mid-print (see LostJob); the stream offset
  // of the next byte; the print going on from an offset; and the close of
  // the print run's job (DriveNotReady while the printer has not taken it
  // all).
  [[nodiscard]] virtual bool JobLost(LostJob& out) = 0;
  [[nodiscard]] virtual uint64_t Streamed() = 0;
  virtual void ResumeFrom(uint64_t offset) = 0;
  [[nodiscard]] virtual IoCodes EndJob() = 0;
  // The file again from its start.
  [[nodiscard]] virtual IoCodes Reopen(TextInput& text) = 0;
};

class PlatformLink final : public PrinterLink {
 public:
  explicit PlatformLink(Platform& p) : p_(p) {}
  IoCodes Write(std::string_view bytes) override;
  PrinterStates State() override;
  IoCodes HandOn() override;
  bool Backlogged() override;
  IoCodes WriteSetUp(std::string_view bytes, bool fresh) override;
  void NameJob(std::string_view name) override;
  bool Resumable() override;
  bool LosesJobs() override;
  bool JobLost(LostJob& out) override;
  uint64_t Streamed() override;
  void ResumeFrom(uint64_t offset) override;
  IoCodes EndJob() override;
  IoCodes Reopen(TextInput& text) override;

 private:
  Platform& p_;
};

// A file held by its host path (TextInput::Hold) is what it opens. A
// printer on the network is told the time on clock before each state query,
// so that it is asked again as the time passes (without it the first answer
// would stand for good, and a wait for a printer to come back would never
// end).
class ChannelLink : public PrinterLink {
 public:
  explicit ChannelLink(PrinterChannel& channel, Clock& clock = RealTime())
      : channel_(channel), clock_(clock) {}
  IoCodes Write(std::string_view bytes) override;
  PrinterStates State() override;
  IoCodes HandOn() override;
  bool Backlogged() override;
  IoCodes WriteSetUp(std::string_view bytes, bool fresh) override;
  void NameJob(std::string_view name) override;
  bool Resumable() override;
  bool LosesJobs() override;
  bool JobLost(LostJob& out) override;
  uint64_t Streamed() override;
  void ResumeFrom(uint64_t offset) override;
  IoCodes EndJob() override;
  IoCodes Reopen(TextInput& text) override;

 private:
  PrinterChannel& channel_;
  Clock& clock_;
};

}  // namespace quillet
