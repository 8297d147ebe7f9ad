// Any printer byte stream through the virtual printer's interpreter, read
// as an Epson and as a Toshiba printer, whole and cut in two at a place the
// first byte picks: the events stay in order, every character stands inside
// the print line and its sheet, the cut changes nothing, and the cap on
// blank sheets holds.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "preview/interpreter.h"

using namespace quillet::preview;

namespace {

struct CheckingSink : PageSink {
  bool open = false;
  int64_t sheets = 0;
  std::vector<Mark> marks;
  void BeginSheet(double length) override {
    if (length < 0 || length > 22) __builtin_trap();  // the form lengths a stream can set
    if (open) __builtin_trap();
    open = true;
    ++sheets;
  }
  void Print(const Mark& m) override {
    if (!open) __builtin_trap();
    if (m.x < 0 || m.width <= 0 || m.x + m.width > kPrintableWidth) __builtin_trap();
    if (m.y < 0 || m.y >= 22 * kUnitsPerInchDown + kCellHeight) __builtin_trap();
    if (marks.size() < 4096) marks.push_back(m);
  }
  void EndSheet() override {
    if (!open) __builtin_trap();
    open = false;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t cut = size == 0 ? 0 : data[0] % (size + 1);
  for (PrinterFamily family :
       {PrinterFamily::Epson, PrinterFamily::Toshiba, PrinterFamily::Escp2}) {
    const InterpreterOptions options{family, 50};
    CheckingSink whole, split;
    StreamInterpreter a(whole, options), b(split, options);
    a.Feed(input);
    a.Finish();
    b.Feed(input.substr(0, cut));
    b.Feed(input.substr(cut));
    b.Finish();
    if (whole.open || split.open) __builtin_trap();
    if (whole.sheets != split.sheets || whole.marks != split.marks) __builtin_trap();
    if (a.summary().sheets != whole.sheets || a.summary().blankSheets > 50) __builtin_trap();
    if (a.summary().notRendered != b.summary().notRendered) __builtin_trap();
  }
  return 0;
}
