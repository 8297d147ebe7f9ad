// The page writer of the virtual printer: draws the interpreter's sheets
// with cairo into a PDF (one page a sheet, written out sheet by sheet) and,
// when asked, into one PNG a sheet; or, for a printer that takes rasters,
// into a PWG raster or URF stream (a picture of one bit a dot held for the
// sheet being drawn, written out when it ends). The print line (8 inches) stands in the
// middle of the sheet across; the top of form is the sheet's top edge, and
// an offset moves both. Characters are printed as the head's dots (see
// dot_font.h), in black; the smooth drawing instead scales the code page
// 437 font to each cell, draft in grey, bold and double strike in the bold
// face, italic leaning. Nothing is drawn outside the sheet: a character
// whose cell would pass its edge is left out and counted.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/printers/page_renderer.h"
#include "preview/dot_font.h"
#include "preview/glyph_font.h"
#include "preview/page_events.h"
#include "preview/paper.h"

namespace quillet::preview {

struct WriterOptions {
  Paper paper{"letter", 8.5, 11.0};
  int pdfFd = -1;        // the PDF goes here (an open file), or none
  DocumentSink pdfSink;  // or here, each sheet's part when the sheet ends
  // A raster instead of a PDF (Raw: none), on the printer's media name
  // ("" for the paper's size), to the sink, each sheet when it ends.
  DocumentKind raster = DocumentKind::Raw;
  std::string rasterMedia;
  int rasterDotsPerInch = 300;
  bool rasterOneBit = false;  // black_1, else sgray_8
  DocumentSink rasterSink;
  std::string pngDirectory;  // page-001.png ... go here, or none
  double pngDotsPerInch = 150;
  bool smooth = false;              // the font scaled to the cell, not dots
  double offsetX = 0, offsetY = 0;  // inches the print moves right and down
};

class PageWriter : public PageSink {
 public:
  // Nullptr, with the reason, when the font or an output cannot be had.
  static std::unique_ptr<PageWriter> Open(const WriterOptions& options, std::string& error);
  ~PageWriter() override;

  void BeginSheet(double length) override;
  void Print(const Mark& mark) override;
  void EndSheet() override;
  // Completes the PDF. False, with the reason, when a write failed on the way.
  bool Close(std::string& error);

  int64_t sheets() const { return sheets_; }
  bool failing() const { return out_.error != 0 || rasterFailed_; }
  int64_t offSheet() const { return offSheet_; }

 private:
  // The characters of one look on the sheet so far, drawn with one glyph
  // call (a call per run of characters would cost cairo a region update
  // each, which grows with the runs already on the page).
  struct Look {
    DotLook key;  // smooth: bold for either strike, underlines apart
    cairo_font_face_t* dots = nullptr;
    std::vector<cairo_glyph_t> glyphs;
    std::vector<cairo_rectangle_t> underlines;
    // Dots: the characters of the glyphs, so that the PDF's text can be
    // read and searched.
    std::string text;
    std::vector<cairo_text_cluster_t> clusters;
  };

  explicit PageWriter(const WriterOptions& options);
  void Flush();
  void Draw(cairo_t* cr, const Look& look);
  void DrawSmooth(cairo_t* cr, const Look& look);
  bool Failed(std::string& error) const;

  WriterOptions options_;
  std::unique_ptr<GlyphFont> regular_, bold_;
  std::unique_ptr<DotFonts> dotFonts_;
  cairo_surface_t* pdf_ = nullptr;
  cairo_t* pdfCr_ = nullptr;
  cairo_surface_t* png_ = nullptr;  // the current sheet's picture
  cairo_t* pngCr_ = nullptr;
  std::vector<Look> looks_;  // kept with their buffers from sheet to sheet
  size_t held_ = 0;          // glyphs waiting in looks_
  size_t last_ = 0;          // the look of the last character
  int64_t sheets_ = 0;
  int64_t offSheet_ = 0;
  // What cairo writes of the PDF, handed to the file in large blocks (cairo
  // writes a few bytes at a time).
  struct PdfOutput {
    int fd = -1;
    DocumentSink sink;  // instead of the file
    int error = 0;      // the first failed write's errno
    std::string buffer;
    bool Drain();
  };
  static cairo_status_t WritePdf(void* closure, const unsigned char* data, unsigned int length);
  PdfOutput out_;
  // The raster: its stream (libcups' writer), the page header every sheet
  // gets, and the sheet's picture.
  bool OpenRaster(std::string& error);
  void WriteRasterSheet();
  static ssize_t WriteRaster(void* closure, unsigned char* data, size_t length);
  struct RasterState;
  std::unique_ptr<RasterState> raster_;
  cairo_surface_t* rasterSheet_ = nullptr;
  cairo_t* rasterCr_ = nullptr;
  bool rasterFailed_ = false;
  std::string pngError_;
  double left_ = 0;    // inches from the sheet's left edge to the left margin
  double top_ = 0;     // inches from the sheet's top edge to the top of form
  double height_ = 0;  // the current sheet's length, inches
};

}  // namespace quillet::preview
