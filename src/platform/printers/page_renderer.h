// Pages for a printer that takes no ESC/P: the program's printer stream
// drawn as sheets and sent as a document the printer does take (PDF, PWG
// raster or URF). The platform only says what the printer wants; the pages
// are drawn above it, by the virtual printer, and main hands the maker down.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/printers/printer_family.h"

namespace quillet {

// The document a network printer is sent.
enum class DocumentKind { Raw, Pdf, PwgRaster, Urf };

// The MIME type of a document kind ("" for Raw: the raw type is the
// printer's own choice).
const char* DocumentMime(DocumentKind kind);

// What a rendered document is drawn on and how.
struct PageSetup {
  DocumentKind kind = DocumentKind::Pdf;
  // The printer's name for the sheet ("na_letter_8.5x11in"), and its size;
  // "" and 0 for the host's paper.
  std::string media;
  double width = 0, height = 0;     // inches
  double offsetX = 0, offsetY = 0;  // inches the print moves right and down
  int dotsPerInch = 300;            // rasters
  bool oneBit = false;              // rasters: black_1, else sgray_8
  PrinterFamily family = PrinterFamily::Epson;
};

// Where the drawn document's bytes go, in the order written; false once
// they can no longer be taken (the job is lost).
using DocumentSink = std::function<bool(std::string_view bytes)>;

// One document being drawn. Pages go to the sink as each sheet is done.
class PageRenderer {
 public:
  virtual ~PageRenderer() = default;
  // Printer stream bytes; false once the sink failed.
  virtual bool Feed(std::string_view bytes) = 0;
  // Ends the stream and the document (its last bytes go to the sink);
  // false when they could not be written.
  virtual bool Finish() = 0;
};

// Makes a renderer for the setup, or nullptr with the reason.
using PageRendererMaker = std::unique_ptr<PageRenderer> (*)(const PageSetup& setup,
                                                            DocumentSink sink, std::string& error);

}  // namespace quillet
