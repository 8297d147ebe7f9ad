// The print styles, the printer sequences of the two families, and the
// width check that foresees a line the printer will wrap.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/printers/printer_family.h"
#include "platform/printers/printer_port.h"

namespace quillet {

struct StyleInfo {
  char code;
  const char* jobName;  // job-table word
  int maxWidth;
  int footerColumn;
};
// The style's row; nullptr for a code outside '0'..'5'.
const StyleInfo* FindStyle(char style);

// The sequences, byte for byte.
extern const std::string_view EpsonMash, Epson12Nlq, Epson12Draft, EpsonCondensed, EpsonReset,
    Epson10Nlq, Epson10Draft;
extern const std::string_view ToshibaMash, ToshibaReset, Toshiba10Nlq, Toshiba10Draft, Toshiba12Nlq,
    Toshiba12Draft, ToshibaCondensed;
// The style's own sequence in the family.
std::string_view StyleSequence(PrinterFamily family, char style);
std::string_view FamilyReset(PrinterFamily family);
std::string_view FamilyMash(PrinterFamily family);

// True when the printer wraps the line (its tabs counted already) onto a
// second printed line in this style, with this pad and tab size.
bool WrapsOnPaper(std::string_view line, int64_t tabs, int padSize, int tabSize, char style);

}  // namespace quillet
