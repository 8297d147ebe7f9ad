// The printer's state from its status lines: the parallel port's register
// decoded into named lines (with their polarities), the BIOS status byte
// made of them, and the byte read as a PrinterState.

#include <cstdint>

#include "platform/os/linux_calls.h"
#include "platform/printers/printer_port.h"

namespace quillet {

namespace {

// The status lines of a parallel port, each true when the signal is active.
// ReadPortStatus gives the status register as the port shows it:
//   kPortBusy         0x80  the port inverts BUSY, so the bit is set when NOT busy
//   kPortAcknowledge  0x40  active low: clear while the printer acknowledges
//   kPortPaperOut     0x20  active high: set when out of paper
//   kPortSelected     0x10  active high: set when selected (on-line)
//   kPortError        0x08  active low: clear on an error
struct PortLines {
  bool busy = false;
  bool acknowledge = false;
  bool paperOut = false;
  bool selected = false;
  bool error = false;
};

PortLines FromStatusRegister(int reg) {
  PortLines l;
  l.busy = (reg & kPortBusy) == 0;
  l.acknowledge = (reg & kPortAcknowledge) == 0;
  l.paperOut = (reg & kPortPaperOut) != 0;
  l.selected = (reg & kPortSelected) != 0;
  l.error = (reg & kPortError) == 0;
  return l;
}

// The BIOS status byte: 7 not busy, 6 acknowledge, 5 out of paper,
// 4 selected, 3 I/O error.
uint8_t BiosStatus(const PortLines& l) {
  return static_cast<uint8_t>((l.busy ? 0 : 0x80) | (l.acknowledge ? 0x40 : 0) |
                              (l.paperOut ? 0x20 : 0) | (l.selected ? 0x10 : 0) |
                              (l.error ? 0x08 : 0));
}

}  // namespace

uint8_t BiosStatusFromPort(int lpStatus) {
  return BiosStatus(FromStatusRegister(lpStatus));
}

PrinterStates DecodePrinterStatus(uint8_t status) {
  if ((status & 0xB8) == 0x90) return PrinterStates::Ready;
  if (status & 0x20) return PrinterStates::OutOfPaper;
  if (!(status & 0x10)) return PrinterStates::Off;
  if (!(status & 0x80)) return PrinterStates::Busy;
  return PrinterStates::IoError;
}

}  // namespace quillet
