// The printer the program speaks to: the print paths send its commands, the
// channel tells its target, and the virtual printer reads a stream as it.
#pragma once

namespace quillet {

// The T switch picks Toshiba.
enum class PrinterFamily { Epson, Toshiba };

}  // namespace quillet
