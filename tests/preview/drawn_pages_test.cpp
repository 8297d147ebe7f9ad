// The virtual printer as a network printer's page renderer: each sheet's
// part of the document goes out when the sheet ends, not at the end; a PDF
// holds the virtual printer's sheets, a raster one page a sheet at the
// resolution and depth asked for; a sink that fails stops the drawing.
#include "preview/drawn_pages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pdf_reader.h"
#include "platform/printers/cups_library.h"
#include "support/rig.h"

namespace quillet::preview {
namespace {

// Two sheets of print, the second ended by the stream's end.
const std::string kTwoSheets = "first sheet\r\n\fsecond sheet\r\n";

struct Drawn {
  std::string bytes;
  size_t beforeSecondSheet = 0;  // bytes sent before the second sheet's text was fed
  bool fed = true, finished = false;
};

Drawn Draw(const PageSetup& setup, size_t failAfter = std::string::npos) {
  Drawn d;
  std::string error;
  auto renderer = MakePageRenderer(
      setup,
      [&d, failAfter](std::string_view bytes) {
        if (d.bytes.size() + bytes.size() > failAfter) return false;
        d.bytes.append(bytes);
        return true;
      },
      error);
  EXPECT_NE(renderer, nullptr) << error;
  if (!renderer) return d;
  const size_t split = kTwoSheets.find('\f') + 1;
  d.fed = renderer->Feed(kTwoSheets.substr(0, split));
  d.beforeSecondSheet = d.bytes.size();
  d.fed = renderer->Feed(kTwoSheets.substr(split)) && d.fed;
  d.finished = renderer->Finish();
  return d;
}

TEST(DrawnPages, APdfGoesOutSheetBySheet) {
  PageSetup setup;
  setup.kind = DocumentKind::Pdf;
  setup.width = 8.5;
  setup.height = 11;
  const Drawn d = Draw(setup);
  EXPECT_TRUE(d.finished);
  EXPECT_GT(d.beforeSecondSheet, 0u) << "the first sheet waited for the end";
  EXPECT_EQ(d.bytes.rfind("%PDF", 0), 0u);
  quillet::test::TempDir dir;
  const auto path = dir.Write("drawn.pdf", d.bytes);
  const test::PdfPages pdf = test::ReadPdf(path.string());
  ASSERT_EQ(pdf.pages, 2);
  EXPECT_NEAR(pdf.width, 612, 0.5);
  EXPECT_NE(pdf.Find("first", 1), nullptr);
  EXPECT_NE(pdf.Find("second", 2), nullptr);
}

TEST(DrawnPages, ARasterIsOnePageASheet) {
  std::string error;
  const CupsLibrary* cups = LoadCups(error);
  ASSERT_NE(cups, nullptr) << error;
  struct Case {
    DocumentKind kind;
    int dpi;
    bool oneBit;
    unsigned bits;
  } cases[] = {
      {DocumentKind::PwgRaster, 300, true, 1},
      {DocumentKind::PwgRaster, 150, false, 8},
      {DocumentKind::Urf, 300, false, 8},  // URF is grey, whatever is asked
  };
  for (const auto& k : cases) {
    PageSetup setup;
    setup.kind = k.kind;
    setup.media = "iso_a4_210x297mm";
    setup.width = 210 / 25.4;
    setup.height = 297 / 25.4;
    setup.dotsPerInch = k.dpi;
    setup.oneBit = k.oneBit;
    const Drawn d = Draw(setup);
    EXPECT_TRUE(d.finished);
    EXPECT_GT(d.beforeSecondSheet, 0u) << "the first sheet waited for the end";
    struct Reader {
      const std::string& bytes;
      size_t at = 0;
      static ssize_t Read(void* self, unsigned char* buffer, size_t length) {
        auto* r = static_cast<Reader*>(self);
        const size_t n = std::min(length, r->bytes.size() - r->at);
        std::memcpy(buffer, r->bytes.data() + r->at, n);
        r->at += n;
        return static_cast<ssize_t>(n);
      }
    } reader{d.bytes};
    cups_raster_t* raster = cups->cupsRasterOpenIO(Reader::Read, &reader, CUPS_RASTER_READ);
    ASSERT_NE(raster, nullptr);
    int pages = 0;
    cups_page_header2_t h;
    while (cups->cupsRasterReadHeader2(raster, &h)) {
      ++pages;
      EXPECT_EQ(h.HWResolution[0], unsigned(k.dpi));
      EXPECT_EQ(h.cupsBitsPerPixel, k.bits);
      EXPECT_EQ(h.cupsWidth, unsigned(21000 * k.dpi / 2540));
      // URF names the sheet by a number of its own.
      if (k.kind == DocumentKind::PwgRaster) {
        EXPECT_STREQ(h.cupsPageSizeName, "iso_a4_210x297mm");
      }
      std::vector<unsigned char> row(h.cupsBytesPerLine);
      bool ink = false;
      for (unsigned y = 0; y < h.cupsHeight; ++y) {
        ASSERT_EQ(cups->cupsRasterReadPixels(raster, row.data(), h.cupsBytesPerLine),
                  h.cupsBytesPerLine);
        for (unsigned char b : row) ink = ink || (k.bits == 1 ? b != 0 : b < 128);
      }
      EXPECT_TRUE(ink) << "page " << pages << " is blank";
    }
    cups->cupsRasterClose(raster);
    EXPECT_EQ(pages, 2);
  }
}

TEST(DrawnPages, ASinkThatFailsStopsTheDrawing) {
  for (DocumentKind kind : {DocumentKind::Pdf, DocumentKind::PwgRaster}) {
    PageSetup setup;
    setup.kind = kind;
    setup.width = 8.5;
    setup.height = 11;
    const Drawn d = Draw(setup, 100);
    EXPECT_FALSE(d.fed && d.finished);
    EXPECT_LE(d.bytes.size(), 100u);
  }
}

}  // namespace
}  // namespace quillet::preview
