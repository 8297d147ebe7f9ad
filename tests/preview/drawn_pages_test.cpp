// The virtual printer as a network printer's page renderer: each sheet's
// part of the document goes out when the sheet ends, not at the end; a PDF
// holds the virtual printer's sheets, a raster one page a sheet at the
// resolution and depth asked for; a sink that fails stops the drawing.
#include "preview/drawn_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdf_reader.h"
#include "support/raster_pages.h"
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
    const auto pages = quillet::test::ReadRasterPages(d.bytes);
    ASSERT_EQ(pages.size(), 2u);
    for (const auto& page : pages) {
      EXPECT_TRUE(page.whole);
      EXPECT_EQ(page.dpi, unsigned(k.dpi));
      EXPECT_EQ(page.bits, k.bits);
      EXPECT_EQ(page.width, unsigned(21000 * k.dpi / 2540));
      // URF names the sheet by a number of its own.
      EXPECT_EQ(page.sheet, k.kind == DocumentKind::PwgRaster ? "iso_a4_210x297mm" : "");
      EXPECT_EQ(page.bands, 1) << "one line of print";
    }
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
