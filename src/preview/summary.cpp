// The summary of a rendered stream in words.
#include <string>

#include "preview/page_events.h"

namespace quillet::preview {

namespace {

// Zero takes the plural: 0 sheets.
std::string Count(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// Each part after the sheet count appears only when it has something to tell. With 3 sheets, 1
// blank, and A twice and B once in notRendered, it gives: 3 sheets (1 blank); not rendered: A x2,
// B x1.
std::string DescribeSummary(const Summary& s) {
  std::string out = Count(s.sheets, "sheet", "sheets");
  if (s.blankSheets > 0) out += " (" + Count(s.blankSheets, "blank", "blank") + ")";
  if (s.blankSheetsLeftOut > 0)
    out += "; " + Count(s.blankSheetsLeftOut, "more blank sheet", "more blank sheets") +
           " left out past the cap";
  if (!s.notRendered.empty()) {
    out += "; not rendered:";
    bool first = true;
    for (const auto& [name, n] : s.notRendered) {
      out += first ? " " : ", ";
      out += name + " x" + std::to_string(n);
      first = false;
    }
  }
  if (s.truncatedAtEnd) out += "; the stream ended inside a command";
  return out;
}

}  // namespace quillet::preview
