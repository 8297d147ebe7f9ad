// The single-column print paths from the dialogue: the engine prints
// CurrentText with CurrentJob's settings, the dialogue answering for the
// operator.
#include "printing/single_column.h"

#include "core/context.h"
#include "printing/dialogue_operator.h"

namespace quillet {

void PrintPagedNumbered(Context& ctx) {
  PrintCurrentText(ctx, PrintPath::PagedNumbered);
}

void PrintPaged(Context& ctx) {
  PrintCurrentText(ctx, PrintPath::Paged);
}

void PrintAsIs(Context& ctx) {
  PrintCurrentText(ctx, PrintPath::AsIs);
}

}  // namespace quillet
