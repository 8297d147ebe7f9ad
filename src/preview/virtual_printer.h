// The virtual printer: the printer target that a QUILLET_PRINTER value
// ending in ".pdf" names. It renders the program's printer stream into that
// PDF while the program prints, sheet by sheet, and puts the PDF in place
// when the run ends. It is always ready while the PDF can be written.
#pragma once

#include <memory>
#include <string>

#include "platform/printers/printer_port.h"

namespace quillet::preview {

// The opener main gives to OpenPrinterTarget. The paper is the host's
// (libpaper), the family Epson until the program says otherwise.
bool OpenVirtualPrinter(const std::string& path, std::unique_ptr<PrinterTarget>& out,
                        std::string& error);

}  // namespace quillet::preview
