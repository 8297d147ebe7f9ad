// The printer the program speaks to: the print paths send its commands, the
// channel tells its target, and the virtual printer reads a stream as it.
#pragma once

namespace quillet {

// The T switch picks Toshiba. Escp2 is a 24-pin printer of the Epson
// family: the same commands, but its line spacing (ESC 3 n) counts in
// 1/180 inch where a 9-pin printer counts in 1/216.
enum class PrinterFamily { Epson, Toshiba, Escp2 };

}  // namespace quillet
