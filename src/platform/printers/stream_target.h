// A target that writes to a descriptor the program was given open
// (standard output): bytes go as they come, a slow reader is waited for,
// and a stop asked by a signal ends the wait. A write that fails makes it
// off line for good; its report then names the stream.
#pragma once

#include <memory>
#include <string>

#include "platform/os/stop_signals.h"
#include "platform/printers/printer_port.h"

namespace quillet {

// what names the stream in the report ("standard output").
std::unique_ptr<PrinterTarget> MakeDescriptorTarget(int fd, std::string what, const StopFlag& stop);

}  // namespace quillet
