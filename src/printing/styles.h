// When the printer sequences of the styles are sent in the dialogue's
// run, and the line-width check on the current job.
#pragma once

#include <string_view>

#include "engine/printer_codes.h"

namespace quillet {

struct Context;

// The family ToshibaMode selects.
PrinterFamily FamilyOf(const Context& ctx);
// The style's own sequence in the family ToshibaMode selects.
std::string_view StyleSequence(const Context& ctx, char style);
std::string_view FamilyReset(const Context& ctx);
std::string_view FamilyMash(const Context& ctx);

// Writes the bytes to the printer; the IoCode is read and dropped.
void SendSequence(Context& ctx, std::string_view sequence);
void SendStyle(Context& ctx, char style);
// The reset that ends a print run ("" with printer modes off).
std::string_view JobEndSequence(const Context& ctx);
void SendJobEnd(Context& ctx);
// Sets CurrentJob.LineTooWide from LineBuffer, PadSize, TabSize and Style:
// the line's width on paper over the style's maximum.
void CheckLineWidth(Context& ctx);

}  // namespace quillet
