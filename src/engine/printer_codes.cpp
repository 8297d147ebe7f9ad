// The six print styles with their widths and footer columns, the fixed
// byte sequences of the Epson and Toshiba families, and line widths.
#include "engine/printer_codes.h"

#include <array>
#include <cstring>

#include "engine/print_settings.h"
#include "platform/printers/printer_family.h"

namespace quillet {

using namespace std::string_view_literals;

// Holds the byte sequences of the printer families and the style widths, and computes from them
// how a line falls on paper. A style code selects both its sequence and its row in the style
// table. ColumnAfter and FittingStart advance a column by the same tab rules, and WrapsOnPaper
// compares ColumnAfter's result with the style's width.
const std::string_view EpsonMash = "\x1B\x33\x12\x0F\x1B\x4D\x1B\x53\x00"sv;
// A 24-pin printer counts ESC 3 n in 1/180 inch: 15 is its 1/12 inch.
const std::string_view Escp2Mash = "\x1B\x33\x0F\x0F\x1B\x4D\x1B\x53\x00"sv;
const std::string_view Epson12Nlq = "\x1B\x4D\x1B\x78\x01"sv;
// The sv suffix keeps the closing zero byte, which a view made from a plain C string would drop.
const std::string_view Epson12Draft = "\x1B\x4D\x1B\x78\x00"sv;
const std::string_view EpsonCondensed = "\x1B\x0F"sv;
const std::string_view EpsonReset = "\x1B\x40"sv;
const std::string_view Epson10Nlq = "\x1B\x40\x1B\x78\x01"sv;
const std::string_view Epson10Draft = "\x1B\x40\x1B\x78\x00"sv;

const std::string_view ToshibaMash =
    "\x1B\x7E\x4C\x30\x33\x30\x31\x32\x1B\x7E\x53\x30\x31\x31\x1B\x45\x31\x30\x1B\x5B"sv;
const std::string_view ToshibaReset = "\x1B\x1A\x49"sv;
const std::string_view Toshiba10Nlq = "\x1B\x2A\x32\x1B\x45\x31\x32"sv;
const std::string_view Toshiba10Draft = "\x1B\x2A\x30\x1B\x45\x31\x32"sv;
const std::string_view Toshiba12Nlq = "\x1B\x2A\x31\x1B\x45\x31\x30"sv;
const std::string_view Toshiba12Draft = "\x1B\x2A\x30\x1B\x45\x31\x30"sv;
const std::string_view ToshibaCondensed = "\x1B\x45\x31\x32\x1B\x5B"sv;

namespace {

// FindStyle indexes this table by code minus '0', so the rows must stay in code order without
// gaps.
constexpr std::array<StyleInfo, 6> kStyles{{
    {'0', "Default", 80, 39},
    {'1', "12 NLQ", 96, 46},
    {'2', "12 draft", 96, 46},
    {'3', "Condensed", 137, 65},
    {'4', "10 NLQ", 80, 39},
    {'5', "10 draft", 80, 39},
}};

}  // namespace

const StyleInfo* FindStyle(char style) {
  if (style < '0' || style > '5') return nullptr;
  return &kStyles[static_cast<size_t>(style - '0')];
}

std::string_view StyleSequence(PrinterFamily family, char style) {
  if (family == PrinterFamily::Toshiba) {
    switch (style) {
      case '0':
        return ToshibaReset;
      case '1':
        return Toshiba12Nlq;
      case '2':
        return Toshiba12Draft;
      case '3':
        return ToshibaCondensed;
      case '4':
        return Toshiba10Nlq;
      case '5':
        return Toshiba10Draft;
      default:
        return {};
    }
  }
  // Epson and Escp2 share these styles; only their mash sequences differ.
  switch (style) {
    case '0':
      return EpsonReset;
    case '1':
      return Epson12Nlq;
    case '2':
      return Epson12Draft;
    case '3':
      return EpsonCondensed;
    case '4':
      return Epson10Nlq;
    case '5':
      return Epson10Draft;
    default:
      return {};
  }
}

std::string_view FamilyReset(PrinterFamily family) {
  return family == PrinterFamily::Toshiba ? ToshibaReset : EpsonReset;
}

std::string_view FamilyMash(PrinterFamily family) {
  switch (family) {
    case PrinterFamily::Toshiba:
      return ToshibaMash;
    case PrinterFamily::Escp2:
      return Escp2Mash;
    case PrinterFamily::Epson:
      break;
  }
  return EpsonMash;
}

bool ResetsPrinter(PrinterFamily family, std::string_view sequence) {
  // A prefix match: on the Epson families it holds for styles 0, 4 and 5, on Toshiba only for
  // style 0.
  return sequence.starts_with(FamilyReset(family));
}

// Jumps from tab to tab and adds the plain characters between them. From column 0, "ab", a tab and
// "c" end at 9 with tab size 8 (2, 8, 9), and at 7 with tab size 4 (2, 6, 7).
int64_t ColumnAfter(std::string_view text, int tabSize, int64_t column) {
  const char* s = text.data();
  const size_t n = text.size();
  size_t i = 0;
  for (;;) {
    const void* tab = std::memchr(s + i, '\t', n - i);
    if (tab == nullptr) return column + static_cast<int64_t>(n - i);
    const size_t at = static_cast<size_t>(static_cast<const char*>(tab) - s);
    column += static_cast<int64_t>(at - i);
    // A tab already on a stop moves a full 8 columns on, from 8 to 16.
    column = tabSize == kPrinterTabStop ? (column / kPrinterTabStop + 1) * kPrinterTabStop
                                        : column + tabSize;
    i = at + 1;
  }
}

// Stops before the first character that would pass the limit, and a tab is never split. With limit
// 10 and column 7, "a" reaches 8 and a following tab would reach 16, so the result is 1 and column
// stays 8. The result is 0 when not even the first character fits.
size_t FittingStart(std::string_view text, int tabSize, int64_t limit, int64_t& column) {
  size_t i = 0;
  for (; i < text.size(); ++i) {
    const int64_t next = text[i] != '\t' ? column + 1
                         : tabSize == kPrinterTabStop
                             ? (column / kPrinterTabStop + 1) * kPrinterTabStop
                             : column + tabSize;
    if (next > limit) break;
    column = next;
  }
  return i;
}

int64_t RowsOnPaper(int64_t width, char style) {
  const StyleInfo* info = FindStyle(style);
  if (info == nullptr || width <= info->maxWidth) return 1;
  // Rounds up in whole numbers: width 161 in style 0 gives (161 + 79) / 80 = 3 rows.
  return (width + info->maxWidth - 1) / info->maxWidth;
}

bool WrapsOnPaper(std::string_view line, int padSize, int tabSize, char style) {
  const StyleInfo* info = FindStyle(style);
  // The pad is the starting column, so tabs count from the paper's first column, not from the
  // text's. A line exactly as wide as the maximum does not wrap, which agrees with RowsOnPaper
  // giving 1.
  return info != nullptr && ColumnAfter(line, tabSize, padSize) > info->maxWidth;
}

}  // namespace quillet
