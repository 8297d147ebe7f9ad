// Drawing the sheets with cairo: characters gather by their look, and each
// look is drawn with one glyph call on each output when the sheet ends, so
// a sheet costs a few calls however full it is. A dot look's glyphs come
// from its user font, so the dots of a character are made once.
#include "preview/page_writer.h"

#include <cairo-pdf.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/os/host_io.h"
#include "platform/printers/cups_library.h"

namespace quillet::preview {

namespace {

constexpr double kPointsPerInch = 72;
// Print calls Flush on reaching this, which bounds the memory one crowded sheet can take.
constexpr size_t kHeldLimit = 1 << 16;  // glyphs held before they are drawn anyway
constexpr double kDraftGrey = 0.45;
constexpr double kDraftStrongGrey = 0.25;  // draft with bold or double strike
constexpr double kItalicLean = 0.2;

// Every output gets the same user space, so Draw can use the same coordinates for all of them.
// Hinting is off so that neither advances nor shapes snap to one output's pixel grid.
void PrepareContext(cairo_t* cr, double scale) {
  cairo_scale(cr, scale, scale);  // user space in inches
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

// Output gathers to 256 KiB before it is handed on; a sheet's end can drain it sooner.
constexpr size_t kOutputBlock = 1 << 18;

}  // namespace

// What the raster needs beside the sheet's picture.
struct PageWriter::RasterState {
  const CupsLibrary* cups = nullptr;
  cups_raster_t* stream = nullptr;
  // Filled once by OpenRaster; each sheet is sent with a copy of it.
  cups_page_header2_t header{};
  PdfOutput out;
  std::vector<unsigned char> row;
  // This body runs before the members are destroyed, so out is still there should closing the
  // stream write through WriteRaster.
  ~RasterState() {
    if (stream) cups->cupsRasterClose(stream);
  }
};

namespace {

// A byte of the picture (eight dots, the first in the lowest bit, a set bit
// inked) as eight sgray_8 bytes (0 black, 255 white), and as one black_1
// byte (the first dot in the highest bit, a set bit black).
struct DotTables {
  // For b = 0x01 only the first dot is inked: grey is 0 followed by seven 255s, and black is 0x80.
  std::array<std::array<unsigned char, 8>, 256> grey{};
  std::array<unsigned char, 256> black{};
  DotTables() {
    for (int b = 0; b < 256; ++b) {
      for (int i = 0; i < 8; ++i) {
        const bool inked = (b >> i) & 1;
        grey[b][i] = inked ? 0 : 255;
        if (inked) black[b] |= static_cast<unsigned char>(0x80 >> i);
      }
    }
  }
};

}  // namespace

// The sink goes before the descriptor when there is one. The first error sticks: later calls write
// nothing and return false, but the buffer is still emptied, so it cannot grow after a failure.
bool PageWriter::PdfOutput::Drain() {
  if (sink) {
    if (error == 0 && !buffer.empty() && !sink(buffer)) error = EPIPE;
    buffer.clear();
    return error == 0;
  }
  if (error == 0 && !buffer.empty()) {
    const WriteOutcome outcome = WriteAll(fd, buffer);
    // A failure without an errno still has to leave error nonzero, because that is what Failed
    // tests.
    if (outcome.code != IoCodes::Ok) error = outcome.err != 0 ? outcome.err : EIO;
  }
  buffer.clear();
  return error == 0;
}

// Cairo's data is copied into the buffer, so a write error may show only at a later call; it is
// then reported on every call after it.
cairo_status_t PageWriter::WritePdf(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<PdfOutput*>(closure);
  out->buffer.append(reinterpret_cast<const char*>(data), length);
  if (out->buffer.size() >= kOutputBlock && !out->Drain()) return CAIRO_STATUS_WRITE_ERROR;
  return out->error == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Fonts and margins come first, then one document output: a raster if one is asked for, else a PDF
// if it has somewhere to go. PNG images are made sheet by sheet in BeginSheet. On failure the
// half-built writer is destroyed on return.
std::unique_ptr<PageWriter> PageWriter::Open(const WriterOptions& options, std::string& error) {
  std::unique_ptr<PageWriter> w(new PageWriter(options));
  w->regular_ = GlyphFont::Load(false, error);
  if (!w->regular_) return nullptr;
  w->bold_ = GlyphFont::Load(true, error);
  if (!w->bold_) return nullptr;
  if (!options.smooth) w->dotFonts_ = std::make_unique<DotFonts>(*w->regular_);
  // The 8 inch print line is centred on the paper: 8.5 inches wide leaves 0.25 inch at the left,
  // before the caller's offset.
  w->left_ =
      (options.paper.width - kPrintableWidth / double{kUnitsPerInchAcross}) / 2 + options.offsetX;
  w->top_ = options.offsetY;
  if (options.raster != DocumentKind::Raw) {
    if (!w->OpenRaster(error)) return nullptr;
  } else if (options.pdfFd >= 0 || options.pdfSink) {
    w->out_.fd = options.pdfFd;
    w->out_.sink = options.pdfSink;
    // The spare 64 KiB lets the piece that crosses the block size fit without a reallocation,
    // unless it is larger than that.
    w->out_.buffer.reserve(kOutputBlock + (1 << 16));
    // Cairo keeps the address of out_, which stays valid because the writer lives on the heap and
    // out_ is its member. Sizes are in points: 8.5 by 11 inches is 612 by 792.
    w->pdf_ = cairo_pdf_surface_create_for_stream(WritePdf, &w->out_,
                                                  options.paper.width * kPointsPerInch,
                                                  options.paper.height * kPointsPerInch);
    cairo_pdf_surface_set_metadata(w->pdf_, CAIRO_PDF_METADATA_CREATOR, "quillet-preview");
    w->pdfCr_ = cairo_create(w->pdf_);
    PrepareContext(w->pdfCr_, kPointsPerInch);
    if (cairo_status(w->pdfCr_) != CAIRO_STATUS_SUCCESS) {
      error = "cannot start the PDF";
      return nullptr;
    }
  }
  return w;
}

PageWriter::PageWriter(const WriterOptions& options) : options_(options) {}

bool PageWriter::OpenRaster(std::string& error) {
  raster_ = std::make_unique<RasterState>();
  RasterState& r = *raster_;
  r.cups = LoadCups(error);
  if (r.cups == nullptr) {
    error = "no raster writer: " + error;
    return false;
  }
  // Set before the stream is opened, since opening it may already write.
  r.out.sink = options_.rasterSink;
  pwg_media_t* media =
      options_.rasterMedia.empty() ? nullptr : r.cups->pwgMediaForPWG(options_.rasterMedia.c_str());
  // Without a known media name the sheet is found by its size in hundredths of a millimetre,
  // rounded: 8.5 inches is 21590.
  if (media == nullptr)
    media = r.cups->pwgMediaForSize(static_cast<int>(options_.paper.width * 2540 + 0.5),
                                    static_cast<int>(options_.paper.height * 2540 + 0.5));
  // One bit a dot is used for PWG only; a URF stream is given eight-bit grey whatever the option
  // says.
  const bool oneBit = options_.rasterOneBit && options_.raster == DocumentKind::PwgRaster;
  const int dpi = options_.rasterDotsPerInch;
  if (media == nullptr ||
      !r.cups->cupsRasterInitPWGHeader(&r.header, media, oneBit ? "black_1" : "sgray_8", dpi, dpi,
                                       "one-sided", nullptr)) {
    error = "cannot set up the raster for the printer's sheet";
    return false;
  }
  // The number of sheets is not known while they stream.
  r.header.cupsInteger[CUPS_RASTER_PWG_TotalPageCount] = 0;
  r.stream = r.cups->cupsRasterOpenIO(
      WriteRaster, &r.out,
      options_.raster == DocumentKind::Urf ? CUPS_RASTER_WRITE_APPLE : CUPS_RASTER_WRITE_PWG);
  if (r.stream == nullptr) {
    error = "cannot start the raster";
    return false;
  }
  r.row.resize(r.header.cupsBytesPerLine);
  return true;
}

// The raster library's counterpart of WritePdf: it returns the full length once the bytes are
// buffered, and -1 after any error.
ssize_t PageWriter::WriteRaster(void* closure, unsigned char* data, size_t length) {
  auto* out = static_cast<PdfOutput*>(closure);
  out->buffer.append(reinterpret_cast<const char*>(data), length);
  if (out->buffer.size() >= kOutputBlock && !out->Drain()) return -1;
  return out->error == 0 ? static_cast<ssize_t>(length) : -1;
}

// Turns the sheet's one-bit picture into raster rows, eight dots at a time through the tables.
// After a failure rasterFailed_ stays set, and later sheets are not written, as the stream would
// be broken in the middle.
void PageWriter::WriteRasterSheet() {
  static const DotTables kDots;
  RasterState& r = *raster_;
  // Drawing still pending must reach the pixels before they are read directly.
  cairo_surface_flush(rasterSheet_);
  const unsigned char* data = cairo_image_surface_get_data(rasterSheet_);
  const int stride = cairo_image_surface_get_stride(rasterSheet_);
  const unsigned width = r.header.cupsWidth;
  const bool oneBit = r.header.cupsBitsPerPixel == 1;
  cups_page_header2_t header = r.header;
  if (rasterFailed_ || data == nullptr || r.cups->cupsRasterWriteHeader2(r.stream, &header) == 0) {
    rasterFailed_ = true;
    return;
  }
  for (unsigned y = 0; y < r.header.cupsHeight && !rasterFailed_; ++y) {
    const unsigned char* line = data + static_cast<size_t>(y) * stride;
    for (unsigned x = 0; x < width; x += 8) {
      unsigned char b;
      if constexpr (std::endian::native == std::endian::little) {
        // Here cairo's first dot is the lowest bit of the first byte, which is the order the
        // tables expect.
        b = line[x / 8];
      } else {
        // The dots stand in 32-bit words, the first in the highest bit.
        b = 0;
        // Rebuilds that same order, first dot in the lowest bit, from the big-endian words.
        for (unsigned i = 0; i < 8 && x + i < width; ++i) {
          const unsigned at = x + i;
          uint32_t word;
          std::memcpy(&word, line + at / 32 * 4, 4);
          if ((word >> (31 - at % 32)) & 1) b |= static_cast<unsigned char>(1 << i);
        }
      }
      if (oneBit) {
        r.row[x / 8] = kDots.black[b];
      } else {
        // The last group may be short: at a width of 2550 it starts at 2544 and copies 6 bytes, so
        // the row is not overrun.
        const unsigned n = std::min(8u, width - x);
        std::memcpy(&r.row[x], kDots.grey[b].data(), n);
      }
    }
    if (r.cups->cupsRasterWritePixels(r.stream, r.row.data(), r.header.cupsBytesPerLine) !=
        r.header.cupsBytesPerLine)
      rasterFailed_ = true;
  }
  if (!r.out.Drain()) rasterFailed_ = true;
}

// Contexts go before the surfaces they draw on. Finishing the PDF can still call WritePdf, which
// works because out_ outlives this body.
PageWriter::~PageWriter() {
  if (rasterCr_) cairo_destroy(rasterCr_);
  if (rasterSheet_) cairo_surface_destroy(rasterSheet_);
  if (pngCr_) cairo_destroy(pngCr_);
  if (png_) cairo_surface_destroy(png_);
  if (pdfCr_) cairo_destroy(pdfCr_);
  if (pdf_) {
    cairo_surface_finish(pdf_);
    cairo_surface_destroy(pdf_);
  }
}

void PageWriter::BeginSheet(double length) {
  ++sheets_;
  // A continuous form is as long as the printer was told; its width is the
  // paper's.
  height_ = length > 0 ? length : options_.paper.height;
  // The page size has to be set before anything is drawn on the page. A 14 inch form is 1008
  // points high.
  if (pdf_)
    cairo_pdf_surface_set_size(pdf_, options_.paper.width * kPointsPerInch,
                               height_ * kPointsPerInch);
  if (raster_) {
    // Unset dots are no ink; the dots are drawn whole, without shades.
    rasterSheet_ =
        cairo_image_surface_create(CAIRO_FORMAT_A1, static_cast<int>(raster_->header.cupsWidth),
                                   static_cast<int>(raster_->header.cupsHeight));
    rasterCr_ = cairo_create(rasterSheet_);
    PrepareContext(rasterCr_, options_.rasterDotsPerInch);
    cairo_set_antialias(rasterCr_, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_t* sharp = cairo_font_options_create();
    // The context's options are read first and only the antialiasing is changed, so that the
    // hinting set by PrepareContext stays off.
    cairo_get_font_options(rasterCr_, sharp);
    cairo_font_options_set_antialias(sharp, CAIRO_ANTIALIAS_NONE);
    cairo_set_font_options(rasterCr_, sharp);
    cairo_font_options_destroy(sharp);
  }
  if (!options_.pngDirectory.empty()) {
    const double dpi = options_.pngDotsPerInch;
    png_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24,
                                      static_cast<int>(options_.paper.width * dpi + 0.5),
                                      static_cast<int>(height_ * dpi + 0.5));
    pngCr_ = cairo_create(png_);
    // A new image of this format is black, so it is painted white; this happens before the
    // scaling, on the whole surface.
    cairo_set_source_rgb(pngCr_, 1, 1, 1);
    cairo_paint(pngCr_);
    PrepareContext(pngCr_, dpi);
  }
}

// Nothing is drawn here: the character joins the list of its look, in inches on the sheet, and
// waits for Flush. One that passes the right or bottom edge is counted in offSheet_ and dropped
// whole.
void PageWriter::Print(const Mark& m) {
  const double right = left_ + double(m.x + m.width) / kUnitsPerInchAcross;
  const double bottom = top_ + double(m.y + m.height) / kUnitsPerInchDown;
  // The tolerance keeps rounding from rejecting a character that ends exactly at the edge.
  if (right > options_.paper.width + 1e-9 || bottom > height_ + 1e-9) {
    ++offSheet_;
    return;
  }
  DotLook want{m.width, m.height, m.nlq, m.bold, m.doubleStrike, m.italic, m.underline};
  if (options_.smooth) {
    // The smooth font has one heavier weight for both bold and double strike, and underlines are
    // drawn as rectangles, so these marks can share a look.
    want.bold = m.bold || m.doubleStrike;
    want.doubleStrike = false;
    want.underline = false;
  }
  // Neighbouring characters tend to share a look, so the last one is tried before the search.
  // Looks stay in the list from sheet to sheet, emptied but not removed, which keeps last_ valid.
  if (last_ >= looks_.size() || !(looks_[last_].key == want)) {
    last_ = 0;
    while (last_ < looks_.size() && !(looks_[last_].key == want)) ++last_;
    if (last_ == looks_.size()) {
      Look look;
      look.key = want;
      if (dotFonts_) look.dots = dotFonts_->Face(want);
      looks_.push_back(std::move(look));
    }
  }
  Look& look = looks_[last_];
  const double x = left_ + double(m.x) / kUnitsPerInchAcross;
  const double top = top_ + double(m.y) / kUnitsPerInchDown;
  if (dotFonts_) {
    // An underlined space still has a line to draw; otherwise a code without a glyph in the
    // regular font is skipped. The glyph number in a dot font is the character code itself.
    if (look.dots && (m.underline || regular_->Glyph(m.code) != 0)) {
      look.glyphs.push_back({m.code, x, top + DotBaseline(m.height)});
      const std::string& text = regular_->Text(m.code);
      look.text += text;
      // Each character is one cluster of its UTF-8 bytes and one glyph, {3, 1} for U+2588. Cairo
      // rejects the call if the clusters do not add up to the whole text and all glyphs.
      look.clusters.push_back({static_cast<int>(text.size()), 1});
      if (++held_ >= kHeldLimit) Flush();
    }
    return;
  }
  const double height = double(m.height) / kUnitsPerInchDown;
  if (m.underline) {
    const double width = double(m.width) / kUnitsPerInchAcross;
    // Cells of width 12 at x 24 and 36 on one line become a single rectangle 24 units wide. The y
    // values can be compared exactly, as the same expression yields both.
    cairo_rectangle_t* last = look.underlines.empty() ? nullptr : &look.underlines.back();
    // Underlined characters side by side make one line.
    if (last && last->y == top + height * 0.9 && std::abs(last->x + last->width - x) < 1e-9)
      last->width += width;
    else
      look.underlines.push_back({x, top + height * 0.9, width, height * 0.05});
  }
  const GlyphFont& font = want.bold ? *bold_ : *regular_;
  if (const unsigned long g = font.Glyph(m.code)) {
    // The em is sized so that ascent and descent together fill the cell. With 0.8 and 0.2 in a
    // cell 1/6 inch high the baseline lies 0.133 inch below its top.
    const double size = height / (font.ascent() + font.descent());
    look.glyphs.push_back({g, x, top + font.ascent() * size});
    if (++held_ >= kHeldLimit) Flush();
  }
}

// Draws what is held on each open output and empties the lists. It may run in the middle of a
// sheet, so it must not end the page.
void PageWriter::Flush() {
  for (Look& look : looks_) {
    if (look.glyphs.empty() && look.underlines.empty()) continue;
    if (pdfCr_) Draw(pdfCr_, look);
    if (pngCr_) Draw(pngCr_, look);
    if (rasterCr_) Draw(rasterCr_, look);
    look.glyphs.clear();
    look.underlines.clear();
    look.text.clear();
    look.clusters.clear();
  }
  held_ = 0;
}

// A look without a dot face is drawn with the smooth font.
void PageWriter::Draw(cairo_t* cr, const Look& look) {
  if (!look.dots) {
    DrawSmooth(cr, look);
    return;
  }
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&identity);
  cairo_set_font_face(cr, look.dots);
  // The identity matrix makes one unit of the dot font one inch, so its glyphs are drawn at their
  // own size.
  cairo_set_font_matrix(cr, &identity);
  // Passing the text along with the glyphs lets the PDF be searched and copied from.
  cairo_show_text_glyphs(cr, look.text.data(), static_cast<int>(look.text.size()),
                         look.glyphs.data(), static_cast<int>(look.glyphs.size()),
                         look.clusters.data(), static_cast<int>(look.clusters.size()),
                         cairo_text_cluster_flags_t{});
}

void PageWriter::DrawSmooth(cairo_t* cr, const Look& look) {
  const GlyphFont& font = look.key.bold ? *bold_ : *regular_;
  const double height = double(look.key.height) / kUnitsPerInchDown;
  const double width = double(look.key.width) / kUnitsPerInchAcross;
  // 0 is black: near letter quality is full black, and draft is lighter, though less so when bold.
  const double grey = look.key.nlq ? 0 : (look.key.bold ? kDraftStrongGrey : kDraftGrey);
  cairo_set_source_rgb(cr, grey, grey, grey);
  if (!look.glyphs.empty()) {
    const double size = height / (font.ascent() + font.descent());
    cairo_matrix_t m;
    // Width and height scale apart: an advance of 0.6 in a cell of 0.1 inch gives a horizontal
    // scale of 0.167, whatever the height. The lean is negative because y grows downwards, so the
    // tops of the letters move right.
    cairo_matrix_init(&m, width / font.advance(), 0, look.key.italic ? -kItalicLean * size : 0,
                      size, 0, 0);
    cairo_set_font_face(cr, font.face());
    cairo_set_font_matrix(cr, &m);
    cairo_show_glyphs(cr, look.glyphs.data(), static_cast<int>(look.glyphs.size()));
  }
  if (!look.underlines.empty()) {
    for (const cairo_rectangle_t& r : look.underlines)
      cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_fill(cr);
  }
}

void PageWriter::EndSheet() {
  // The last glyphs must be drawn while the sheet's contexts are still open.
  Flush();
  // The PDF context lives on for the next page, while the raster and PNG ones are made anew for
  // each sheet.
  if (pdfCr_) cairo_show_page(pdfCr_);
  // A printer gets each sheet as it is done.
  if (out_.sink) out_.Drain();
  if (rasterCr_) {
    // Reads the picture's pixels, so it has to come before the surface is destroyed.
    WriteRasterSheet();
    cairo_destroy(rasterCr_);
    cairo_surface_destroy(rasterSheet_);
    // Flush and the destructor test these pointers, so they must not be left dangling.
    rasterCr_ = nullptr;
    rasterSheet_ = nullptr;
  }
  if (pngCr_) {
    char name[32];
    // Sheet 7 becomes "/page-007.png"; past 999 the number simply grows wider.
    std::snprintf(name, sizeof name, "/page-%03lld.png", static_cast<long long>(sheets_));
    const std::string path = options_.pngDirectory + name;
    cairo_surface_flush(png_);
    // Only the first failure is kept; the sheets after it are still tried.
    if (cairo_surface_write_to_png(png_, path.c_str()) != CAIRO_STATUS_SUCCESS && pngError_.empty())
      pngError_ = "cannot write " + path;
    cairo_destroy(pngCr_);
    cairo_surface_destroy(png_);
    pngCr_ = nullptr;
    png_ = nullptr;
  }
}

// Changes nothing in the writer, so it can be asked between sheets as well as from Close. The PDF
// context is tested for null because Close has released it by then.
bool PageWriter::Failed(std::string& error) const {
  if (out_.error != 0) {
    error = std::string("cannot write the PDF: ") + std::strerror(out_.error);
    return true;
  }
  if (pdfCr_ && cairo_status(pdfCr_) != CAIRO_STATUS_SUCCESS) {
    error = std::string("cannot draw the PDF: ") + cairo_status_to_string(cairo_status(pdfCr_));
    return true;
  }
  if (!pngError_.empty()) {
    error = pngError_;
    return true;
  }
  if (rasterFailed_ || (raster_ && raster_->out.error != 0)) {
    error = "cannot write the raster";
    return true;
  }
  return false;
}

bool PageWriter::Close(std::string& error) {
  if (pdfCr_) {
    cairo_destroy(pdfCr_);
    pdfCr_ = nullptr;
    // Finishing writes the end of the PDF through WritePdf, so the buffer is drained only
    // afterwards. The status is read in between, before the surface is gone.
    cairo_surface_finish(pdf_);
    const cairo_status_t status = cairo_surface_status(pdf_);
    cairo_surface_destroy(pdf_);
    pdf_ = nullptr;
    out_.Drain();
    // If the output itself failed, Failed gives the system's reason instead of cairo's general
    // write error.
    if (status != CAIRO_STATUS_SUCCESS && out_.error == 0) {
      error = std::string("cannot complete the PDF: ") + cairo_status_to_string(status);
      return false;
    }
  }
  if (raster_ && !rasterFailed_ && !raster_->out.Drain()) rasterFailed_ = true;
  return !Failed(error);
}

}  // namespace quillet::preview
