// The stream interpreter of the virtual printer: reads a printer byte
// stream as a 9-pin Epson-compatible printer does (or, chosen by the
// caller, a 24-pin ESC/P2 one, whose line spacing counts in 1/180 inch, or
// the Toshiba family by the roles of its sequences) and tells a
// PageSink which characters stand where on which sheet. It starts in the
// printer's power-on state and may be fed in pieces of any size: a command
// split between two pieces is read whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/printers/printer_family.h"
#include "preview/page_events.h"

namespace quillet::preview {

// The family whose commands a stream is read by: the one the program speaks.
using quillet::PrinterFamily;

struct InterpreterOptions {
  PrinterFamily family = PrinterFamily::Epson;
  // Blank sheets handed on at most; a runaway stream of form feeds cannot
  // fill the disk. Sheets with print on them are never left out.
  int64_t blankSheetCap = 10000;
};

class StreamInterpreter {
 public:
  explicit StreamInterpreter(PageSink& sink, InterpreterOptions options = {});

  void Feed(std::string_view bytes);
  // The end of the stream: a command cut off is dropped, a sheet with print
  // on it is ended (a fresh sheet with nothing on it was never fed).
  void Finish();
  const Summary& summary() const { return summary_; }

 private:
  // Distances down are kept in 1/1080 inch, in which the 9-pin printer's
  // 1/216 and the 24-pin one's 1/180 are both whole.
  static constexpr int kFinePerUnit = 5;  // 1/1080 inch in a 1/216
  static constexpr int kFinePerInch = kUnitsPerInchDown * kFinePerUnit;
  // What the printer's panel and commands set; ESC @ brings it all back.
  struct Settings {
    bool twelvePitch = false;
    bool condensed = false;
    bool nlq = false;
    bool bold = false;
    bool doubleStrike = false;
    bool italic = false;
    bool underline = false;
    int script = 0;  // 0 none, 1 superscript, 2 subscript
    bool doubleHeight = false;
    int lineSpacing = kFinePerInch / 6;  // 1/1080 inch
    int pageLength = 11 * kFinePerInch;  // 1/1080 inch
    bool formSet = false;                // ESC C set the length: the sheet is the form's
  };
  enum class Mode { Text, Escape, Parameters, Skip, UntilNul };

  void Byte(uint8_t b);
  void Control(uint8_t b);
  void Character(uint8_t code);
  void StartCommand(uint8_t command);
  void EpsonCommand();  // the command and its parameters are in command_
  void ToshibaCommand();
  void NotRendered(std::string name);
  void NotRenderedCommand();

  int CharWidth() const;
  void CarriageReturn() { x_ = 0; }
  void LineFeed(int distance);
  void EjectSheet();    // FF: the next sheet, at its top
  void FeedSheetOut();  // the sheet leaves the printer, blank or not
  void OpenSheet();

  PageSink& sink_;
  InterpreterOptions options_;
  Settings settings_;
  Summary summary_;
  int x_ = 0;  // 1/120 inch from the left margin
  int y_ = 0;  // 1/1080 inch from the top of the form
  bool sheetOpen_ = false;

  Mode mode_ = Mode::Text;
  std::string command_;   // ESC's command byte and the parameters read so far
  size_t wanted_ = 0;     // parameter bytes still to read (Mode::Parameters)
  int64_t skip_ = 0;      // data bytes still to pass over (Mode::Skip)
  int untilNulLeft_ = 0;  // list values still allowed before the NUL (Mode::UntilNul)
};

// A byte's name in a summary: "ESC", "SI", "A", "0x9B".
std::string ByteName(uint8_t b);

}  // namespace quillet::preview
