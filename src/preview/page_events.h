// What the stream interpreter tells a page writer: sheets begin and end, and
// characters stand on them. Places are in the printer's own units: across
// in 1/120 inch from the left margin (every pitch is a whole number of
// them: 10 cpi 12, 12 cpi 10, 17.1 cpi 7, 20 cpi 6), down in 1/216 inch
// from the sheet's top edge (the finest line spacing).
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace quillet::preview {

inline constexpr int kUnitsPerInchAcross = 120;
inline constexpr int kUnitsPerInchDown = 216;
// The print line: 8 inches, 80 columns at 10 cpi, 96 at 12, 137 condensed.
inline constexpr int kPrintableWidth = 8 * kUnitsPerInchAcross;
// A character's cell is one sixth of an inch high; super- and subscript
// characters fill its upper or lower half.
inline constexpr int kCellHeight = kUnitsPerInchDown / 6;

// One printed character: its code page 437 code, its cell and its looks.
struct Mark {
  uint8_t code = ' ';
  int x = 0;       // left edge of the cell, 1/120 inch from the left margin
  int width = 12;  // 1/120 inch
  int y = 0;       // top edge of the cell, 1/216 inch from the sheet's top
  int height = kCellHeight;
  bool nlq = false;  // near letter quality (else draft, lighter)
  bool bold = false;
  bool doubleStrike = false;
  bool italic = false;
  bool underline = false;

  bool operator==(const Mark&) const = default;
};

// Where the interpreter's sheets go.
class PageSink {
 public:
  virtual ~PageSink() = default;
  // length: the form's length in inches, set by the stream; 0 for the
  // paper's own.
  virtual void BeginSheet(double length) = 0;
  virtual void Print(const Mark& mark) = 0;
  virtual void EndSheet() = 0;
};

// What a whole stream came to.
struct Summary {
  int64_t sheets = 0;              // sheets handed to the sink, blank ones included
  int64_t blankSheets = 0;         // of those, sheets with nothing printed on them
  int64_t blankSheetsLeftOut = 0;  // blank sheets past the cap, never handed on
  bool truncatedAtEnd = false;     // the stream ended inside a command
  // Commands and control codes that were read but not rendered, by name
  // ("ESC W", "ESC K", "VT"), with how often each came.
  std::map<std::string, int64_t> notRendered;
};

// "2 sheets" and, when there were any, the commands not rendered and the
// blank sheets left out, for a person to read.
std::string DescribeSummary(const Summary& summary);

}  // namespace quillet::preview
