// The virtual printer as the page renderer of a network printer that takes
// no ESC/P: the program's stream drawn sheet by sheet, as the virtual
// printer draws it into its PDF, and sent on as a PDF, a PWG raster or a
// URF stream, each sheet as it is done.
#pragma once

#include <memory>
#include <string>

#include "platform/printers/page_renderer.h"

namespace quillet::preview {

// The maker main hands down to OpenPrinterTarget. A setup without a sheet
// size draws on the host's paper (libpaper).
std::unique_ptr<PageRenderer> MakePageRenderer(const PageSetup& setup, DocumentSink sink,
                                               std::string& error);

}  // namespace quillet::preview
