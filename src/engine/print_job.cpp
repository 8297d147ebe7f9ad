// The choice of a file's print path, and the bytes and names around a print.
#include "engine/print_job.h"

#include <string>

#include "engine/printer_codes.h"
#include "platform/printers/printer_family.h"

namespace quillet {

// Picks a file's print path from its settings and sends the set-up, reset and leaving bytes around
// a print. A reset passed to SendSequence is followed by the program's set-up through
// SendRunSetUp, so form length and character table survive it. Mashed printing outranks the other
// paths in both orders.
PrintPath ChoosePrintPath(const PrintSettings& settings, PathOrder order) {
  if (settings.MashText == 'Y') return PrintPath::Mashed;
  if (order == PathOrder::Dialogue) {
    if (settings.EmbeddedFormFeeds != 0) return PrintPath::AsIs;
    return settings.PageNumbers == 'Y' ? PrintPath::PagedNumbered : PrintPath::Paged;
  }
  if (settings.PageNumbers == 'Y') return PrintPath::PagedNumbered;
  // Only the value 1 counts here, while the dialogue order takes any nonzero value as AsIs.
  return settings.EmbeddedFormFeeds == 1 ? PrintPath::AsIs : PrintPath::Paged;
}

void SendSequence(PrinterLink& printer, PrinterFamily family, const PrinterSetUp& setUp,
                  std::string_view sequence) {
  (void)printer.WriteSetUp(sequence, sequence == FamilyReset(family));
  // The test looks at the sequence's start, so the Epson 10-pitch styles, which open with ESC @,
  // get the set-up again too.
  if (ResetsPrinter(family, sequence)) SendRunSetUp(printer, setUp);
}

void SendRunSetUp(PrinterLink& printer, const PrinterSetUp& setUp) {
  const std::string bytes = SetUpBytes(setUp);
  if (!bytes.empty()) (void)printer.WriteSetUp(bytes, false);
}

void SendLeavingBytes(PrinterLink& printer, PrinterFamily family, const PrinterSetUp& setUp,
                      bool mashed, uint8_t lastChar) {
  constexpr char kFormFeed = '\x0C';
  if (mashed) {
    (void)printer.Write(std::string_view(&kFormFeed, 1));
    SendSequence(printer, family, setUp, FamilyReset(family));
  } else if (lastChar != static_cast<uint8_t>(kFormFeed)) {
    (void)printer.Write(std::string_view(&kFormFeed, 1));
  }
}

std::string JobName(std::string_view program, std::string_view fileName) {
  // Cuts after the last backslash or colon, so A:REPORT.TXT gives REPORT.TXT.
  const size_t cut = fileName.find_last_of("\\:");
  return std::string(program) + " " +
         std::string(cut == std::string_view::npos ? fileName : fileName.substr(cut + 1));
}

}  // namespace quillet
