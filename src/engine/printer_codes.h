// The print styles, the printer sequences of the families, and the widths
// of lines on paper, with which the paged paths foresee the rows a line the
// printer wraps will take.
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
extern const std::string_view EpsonMash, Escp2Mash, Epson12Nlq, Epson12Draft, EpsonCondensed,
    EpsonReset, Epson10Nlq, Epson10Draft;
extern const std::string_view ToshibaMash, ToshibaReset, Toshiba10Nlq, Toshiba10Draft, Toshiba12Nlq,
    Toshiba12Draft, ToshibaCondensed;
// The style's own sequence in the family.
std::string_view StyleSequence(PrinterFamily family, char style);
std::string_view FamilyReset(PrinterFamily family);
std::string_view FamilyMash(PrinterFamily family);

// A sequence that starts with the family's reset: the printer's own
// set-up (form length, character table) is back after it.
bool ResetsPrinter(PrinterFamily family, std::string_view sequence);

// The column a printed line stands at after text, from column (the pad's
// end, or where the text before it left off): each character takes one
// column, a tab at tab size 8 goes to the printer's next stop (a multiple
// of 8, counted from the printed line's first column), a tab at any other
// size takes that many columns, as the print paths send it.
int64_t ColumnAfter(std::string_view text, int tabSize, int64_t column);
// How many characters of text, from column, keep the line within limit
// columns; column moves past them.
size_t FittingStart(std::string_view text, int tabSize, int64_t limit, int64_t& column);
// The printed rows a line of this width takes in the style: the width over
// the style's maximum, rounded up, at least 1; 1 in a style without a row.
int64_t RowsOnPaper(int64_t width, char style);
// The line's width with its pad is over the style's maximum: the printer
// wraps it.
bool WrapsOnPaper(std::string_view line, int padSize, int tabSize, char style);

}  // namespace quillet
