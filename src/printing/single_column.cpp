// The single-column print paths from the dialogue: the engine prints
// CurrentText with CurrentJob's settings, the dialogue answering for the
// operator.
#include "printing/single_column.h"

#include "core/context.h"
#include "platform/console/keys.h"
#include "platform/console/sound.h"
#include "platform/os/io_code.h"
#include "platform/printers/byte_buffer.h"
#include "platform/printers/printer_port.h"
#include "platform/text/line_scan.h"
#include "platform/text/text_file.h"
#include "printing/dialogue_operator.h"
#include "printing/printer_prompts.h"
#include "printing/progress.h"
#include "printing/styles.h"
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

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
