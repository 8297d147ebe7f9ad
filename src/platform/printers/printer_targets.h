// Inside the printers room: the targets QUILLET_PRINTER can name, built for
// the setting's reader.
#pragma once

#include <memory>
#include <string>

#include "platform/os/clock.h"
#include "platform/printers/printer_port.h"

namespace quillet {

// A capture file that can work, or false with the message.
bool CaptureTarget(const std::string& path, const std::string& what,
                   std::unique_ptr<PrinterTarget>& out, std::string& error);

// A target on the device or FIFO at path (it need not be there yet); it
// pauses on clock.
std::unique_ptr<PrinterTarget> MakeDeviceTarget(const std::string& path, Clock& clock);

// A target that starts command (by the shell) at its first byte; it pauses
// and waits for the command on clock.
std::unique_ptr<PrinterTarget> MakeCommandTarget(const std::string& command, Clock& clock);

}  // namespace quillet
