// Print styles, the printer sequences of the two families, when they are
// sent, and the line-width check of the paged print paths.
#pragma once

#include <string_view>

namespace quillet {

struct Context;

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
// The style's own sequence in the family ToshibaMode selects.
std::string_view StyleSequence(const Context& ctx, char style);
std::string_view FamilyReset(const Context& ctx);
std::string_view FamilyMash(const Context& ctx);

// Writes the bytes to the printer; the IoCode is read and dropped.
void SendSequence(Context& ctx, std::string_view sequence);
void SendStyle(Context& ctx, char style);
void SendJobEnd(Context& ctx);
// Names the print run's job after the current file ("Quillet! REPORT.TXT");
// the printer keeps the first name of a run.
void NamePrintJob(Context& ctx);
// Sets CurrentJob.LineTooWide from LineBuffer, PadSize, TabSize and Style.
void CheckLineWidth(Context& ctx);
// The same for a line whose tabs are counted already (a scanned line).
void CheckLineWidth(Context& ctx, std::string_view line, int64_t tabs);

}  // namespace quillet
