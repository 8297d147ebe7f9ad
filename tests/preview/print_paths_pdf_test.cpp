// What each print path looks like on paper: the printer stream of the
// program's own paths rendered to a Letter PDF and read back with poppler
// (pdfinfo for the sheets, pdftotext -bbox for where the words stand).
// On Letter the 8-inch print line starts a quarter inch (18 points) from
// the sheet's left edge; a line of 1/6 inch is 12 points. The places are
// read from the smooth drawing: a reader of the PDF's text can only guess
// the height of the dot glyphs (Type 3), not that of a real font.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "pdf_reader.h"
#include "preview/glyph_font.h"
#include "preview/render_job.h"
#include "print_capture.h"
#include "support/rig.h"

namespace quillet::preview {
namespace {

namespace fs = std::filesystem;
using quillet::test::Rig;
using test::Path;
using test::PdfPages;
using test::PdfWord;
using test::PrintMashedFile;
using test::PrintSingle;
using test::ReadPdf;

constexpr double kLeft = 18;    // points from the sheet's edge to the margin
constexpr double kLine = 12;    // 1/6 inch
constexpr double kRight = 594;  // the end of the 8-inch line
constexpr double kNear = 0.6;   // points

// Lets go of the font caches when every test has run, for the leak check.
class FontCaches : public testing::Environment {
 public:
  void TearDown() override { ReleaseFontCaches(); }
};
const auto* const kFontCaches = testing::AddGlobalTestEnvironment(new FontCaches);

PdfPages Render(const std::string& bytes, const fs::path& dir,
                PrinterFamily family = PrinterFamily::Epson, bool familyFromStream = false) {
  RenderOptions options;
  options.paper = *FindPaper("letter");
  options.family = family;
  options.familyFromStream = familyFromStream;
  options.smooth = true;
  options.pdfPath = (dir / "out.pdf").string();
  RenderJob job;
  std::string error;
  EXPECT_TRUE(job.Open(options, error)) << error;
  job.Feed(bytes);
  EXPECT_TRUE(job.Finish(error)) << error;
  return ReadPdf(options.pdfPath);
}

// "W1\r\nW2\r\n..." up to n: a word a line.
std::string Words(int from, int to) {
  std::string out;
  for (int i = from; i <= to; ++i) out += "W" + std::to_string(i) + "\r\n";
  return out;
}

TEST(PrintPathsOnPaper, ANumberedPageHas61LinesAndItsFooterUnderTheFooterColumn) {
  Rig rig;
  const PdfPages pdf = Render(PrintSingle(rig, Words(1, 70), Path::Numbered), rig.c.path());
  ASSERT_EQ(pdf.pages, 2);
  EXPECT_NEAR(pdf.width, 612, 0.01);
  EXPECT_NEAR(pdf.height, 792, 0.01);
  const auto page1 = pdf.OnPage(1);
  ASSERT_EQ(page1.size(), 61u + 2u);  // 61 words, "Page" and "1"
  for (int i = 0; i < 61; ++i) {
    EXPECT_EQ(page1[i].text, "W" + std::to_string(i + 1));
    EXPECT_NEAR(page1[i].xMin, kLeft, kNear);
    EXPECT_NEAR(page1[i].yMin, i * kLine, kNear) << page1[i].text;
  }
  // One empty line, then "Page " ending in column 39 and the number after it.
  const PdfWord* page = pdf.Find("Page", 1);
  const PdfWord* number = pdf.Find("1", 1);
  ASSERT_TRUE(page && number);
  EXPECT_NEAR(page->yMin, 62 * kLine, kNear);
  EXPECT_NEAR(page->xMin, kLeft + 34 * 7.2, kNear);
  EXPECT_NEAR(number->xMin, kLeft + 39 * 7.2, kNear);
  // The last page's footer stands on the same line as a full page's.
  const PdfWord* two = pdf.Find("2", 2);
  ASSERT_TRUE(two);
  EXPECT_NEAR(two->yMin, 62 * kLine, kNear);
  EXPECT_EQ(pdf.OnPage(2).size(), 9u + 2u);
}

TEST(PrintPathsOnPaper, APlainPageHas62Lines) {
  Rig rig;
  const PdfPages pdf = Render(PrintSingle(rig, Words(1, 63), Path::Paged), rig.c.path());
  ASSERT_EQ(pdf.pages, 2);
  const auto page1 = pdf.OnPage(1);
  ASSERT_EQ(page1.size(), 62u);
  EXPECT_NEAR(page1.back().yMin, 61 * kLine, kNear);
  ASSERT_EQ(pdf.OnPage(2).size(), 1u);
  EXPECT_EQ(pdf.OnPage(2)[0].text, "W63");
  EXPECT_NEAR(pdf.OnPage(2)[0].yMin, 0, kNear);
}

TEST(PrintPathsOnPaper, AFilesOwnFormFeedsMakeItsSheets) {
  Rig rig;
  const PdfPages pdf = Render(PrintSingle(rig,
                                          "one\r\n\x0Ctwo\r\nthree\r\n\x0C\x0C"
                                          "four\r\n",
                                          Path::AsIs),
                              rig.c.path());
  ASSERT_EQ(pdf.pages, 4);
  EXPECT_EQ(pdf.OnPage(1).size(), 1u);
  EXPECT_EQ(pdf.OnPage(2).size(), 2u);
  EXPECT_TRUE(pdf.OnPage(3).empty());  // two form feeds in a row: a blank sheet
  ASSERT_EQ(pdf.OnPage(4).size(), 1u);
  EXPECT_EQ(pdf.OnPage(4)[0].text, "four");
  EXPECT_NEAR(pdf.Find("two")->yMin, 0, kNear);
  EXPECT_NEAR(pdf.Find("three")->yMin, kLine, kNear);
}

// Each style of the mode menu: the widest line that fits stays on one
// line inside the print line, one character more wraps, and the footer
// ends at the style's footer column.
struct StyleCase {
  char style;
  int width;  // the table's maximum width
  int footerColumn;
  double pitch;  // points a character
};

// A case is named for its style ("Style3").
void PrintTo(const StyleCase& c, std::ostream* os) {
  *os << "Style" << c.style;
}

class StylesOnPaper : public testing::TestWithParam<StyleCase> {};

TEST_P(StylesOnPaper, TheWidthsOfTheTable) {
  const StyleCase& c = GetParam();
  Rig rig;
  const std::string text = std::string(static_cast<size_t>(c.width), 'x') + "\r\n" +
                           std::string(static_cast<size_t>(c.width), 'y') + "z\r\n";
  const PdfPages pdf = Render(PrintSingle(rig, text, Path::Numbered, c.style), rig.c.path());
  ASSERT_EQ(pdf.pages, 1);
  const PdfWord* xs = pdf.Find(std::string(static_cast<size_t>(c.width), 'x'));
  const PdfWord* ys = pdf.Find(std::string(static_cast<size_t>(c.width), 'y'));
  const PdfWord* z = pdf.Find("z");
  ASSERT_TRUE(xs && ys && z);
  EXPECT_NEAR(xs->xMin, kLeft, kNear);
  EXPECT_NEAR(xs->xMax, kLeft + c.width * c.pitch, kNear);
  EXPECT_LE(xs->xMax, kRight + kNear);
  EXPECT_NEAR(ys->yMin, kLine, kNear);
  EXPECT_NEAR(z->xMin, kLeft, kNear);  // wrapped to the next line
  EXPECT_NEAR(z->yMin, 2 * kLine, kNear);
  const PdfWord* page = pdf.Find("Page");
  ASSERT_TRUE(page);
  EXPECT_NEAR(page->xMax, kLeft + (c.footerColumn - 1) * c.pitch, kNear);
}

INSTANTIATE_TEST_SUITE_P(Styles, StylesOnPaper,
                         testing::Values(StyleCase{'0', 80, 39, 7.2}, StyleCase{'1', 96, 46, 6},
                                         StyleCase{'2', 96, 46, 6},
                                         StyleCase{'3', 137, 65, 72 * 7 / 120.0},
                                         StyleCase{'4', 80, 39, 7.2}, StyleCase{'5', 80, 39, 7.2}),
                         [](const auto& info) { return testing::PrintToString(info.param); });

TEST(PrintPathsOnPaper, DraftAndNearLetterQualityAreBothText) {
  Rig rig;
  const PdfPages pdf = Render(PrintSingle(rig, "quality\r\n", Path::Paged, '4'), rig.c.path());
  EXPECT_TRUE(pdf.Find("quality"));
}

// The mashed sheet: two columns of 100 lines side by side inside the
// sheet, 20 characters an inch (3.6 points) and 12 lines an inch (6 points).
void ExpectMashedSheet(bool toshiba) {
  quillet::test::RigOptions options;
  if (toshiba) options.args = {"T"};
  Rig rig(options);
  std::string text;
  for (int i = 1; i <= 200; ++i) text += (i <= 100 ? "L" : "R") + std::to_string(i) + "\r\n";
  const std::string printed = PrintMashedFile(rig, text, toshiba);
  const PdfPages pdf =
      Render(printed, rig.c.path(), toshiba ? PrinterFamily::Toshiba : PrinterFamily::Epson);
  ASSERT_EQ(pdf.pages, 1);
  constexpr double kPitch = 3.6, kRow = 6;
  double leftEnd = 0, rightStart = 1e9;
  for (int i = 1; i <= 100; ++i) {
    const PdfWord* left = pdf.Find("L" + std::to_string(i));
    const PdfWord* right = pdf.Find("R" + std::to_string(i + 100));
    ASSERT_TRUE(left && right) << i;
    // Rows start on the fourth printed line, under the headings.
    EXPECT_NEAR(left->yMin, (i + 2) * kRow, kNear) << i;
    EXPECT_NEAR(right->yMin, left->yMin, kNear) << i;
    EXPECT_NEAR(left->xMin, kLeft, kNear);
    EXPECT_NEAR(right->xMin, kLeft + 81 * kPitch, kNear);  // 78 columns and " | "
    EXPECT_LE(left->yMax, left->yMin + kRow + kNear);      // small print: half a line
    leftEnd = std::max(leftEnd, left->xMax);
    rightStart = std::min(rightStart, right->xMin);
    EXPECT_LE(right->xMax, kRight);
    EXPECT_LE(right->yMax, 792);
  }
  EXPECT_LT(leftEnd, rightStart);
  const PdfWord* heading = pdf.Find("Column");
  ASSERT_TRUE(heading);
  EXPECT_NEAR(heading->yMin, 0, kNear);
}

TEST(PrintPathsOnPaper, AMashedSheetHoldsTwoColumnsOf100LinesSideBySide) {
  ExpectMashedSheet(false);
}

TEST(PrintPathsOnPaper, AMashedSheetForAToshibaPrinter) {
  ExpectMashedSheet(true);
}

// The program's Toshiba print starts with the Toshiba reset: read from the
// stream, its sheet is the one the Toshiba reading gives, word for word and
// place for place, and not the Epson one.
TEST(PrintPathsOnPaper, AToshibaPrintIsReadAsToshibaByItsFirstCommand) {
  quillet::test::RigOptions options;
  options.args = {"T"};
  Rig rig(options);
  std::string text;
  for (int i = 1; i <= 150; ++i) text += "word" + std::to_string(i) + "\r\n";
  const std::string printed = PrintMashedFile(rig, text, true);
  auto words = [&](PrinterFamily family, bool fromStream) {
    const fs::path dir = rig.c.path() / (std::to_string(int(family)) + (fromStream ? "s" : ""));
    fs::create_directory(dir);
    std::vector<std::string> out;
    for (const PdfWord& w : Render(printed, dir, family, fromStream).words)
      out.push_back(w.text + "@" + std::to_string(w.xMin) + "," + std::to_string(w.yMin));
    return out;
  };
  const auto toshiba = words(PrinterFamily::Toshiba, false);
  EXPECT_GT(toshiba.size(), 150u);
  EXPECT_EQ(words(PrinterFamily::Epson, true), toshiba);
  EXPECT_NE(words(PrinterFamily::Epson, false), toshiba);
}

// Lines the printer wraps take their rows: lines of 85, 170 and 250
// characters never push a numbered page's footer off its row (63) or onto
// the next sheet, and nothing stands below it.
TEST(PrintPathsOnPaper, LongLinesKeepTheFooterOnItsRow) {
  Rig rig;
  std::string text;
  for (int i = 0; i < 30; ++i)
    text += std::string(85, 'a') + "\r\n" + std::string(170, 'b') + "\r\n" + std::string(250, 'c') +
            "\r\nshort\r\n";
  const PdfPages pdf = Render(PrintSingle(rig, text, Path::Numbered), rig.c.path());
  ASSERT_GT(pdf.pages, 3);
  for (int page = 1; page <= pdf.pages; ++page) {
    const PdfWord* footer = pdf.Find("Page", page);
    ASSERT_TRUE(footer) << page;
    EXPECT_NEAR(footer->yMin, 62 * kLine, kNear) << page;
    for (const PdfWord& w : pdf.OnPage(page)) EXPECT_LE(w.yMin, 62 * kLine + kNear) << page;
  }
}

// A 12-inch continuous form: sheets of 72 lines, 8.5 by 12 inches, with 67
// text rows, an empty row and the footer on row 69.
TEST(PrintPathsOnPaper, ATwelveInchFormGivesSheetsOf72Lines) {
  Rig rig;
  rig.ctx->SetUp.form = FormLength{12, 0};
  const PdfPages pdf = Render(PrintSingle(rig, Words(1, 70), Path::Numbered), rig.c.path());
  ASSERT_EQ(pdf.pages, 2);
  EXPECT_NEAR(pdf.width, 612, 0.01);
  EXPECT_NEAR(pdf.height, 12 * 72, 0.01);
  const auto page1 = pdf.OnPage(1);
  ASSERT_EQ(page1.size(), 67u + 2u);
  EXPECT_NEAR(page1[66].yMin, 66 * kLine, kNear);
  EXPECT_NEAR(pdf.Find("Page", 1)->yMin, 68 * kLine, kNear);
  EXPECT_NEAR(pdf.Find("Page", 2)->yMin, 68 * kLine, kNear);
}

// On a 24-pin printer ESC 3 n is n/180 inch: the escp2 set-up keeps a
// mashed sheet's rows 1/12 inch apart, its 100 rows within 8.5 inches,
// where the 9-pin set-up would space them 1/10 inch.
TEST(PrintPathsOnPaper, AMashedSheetOnA24PinPrinter) {
  std::string text;
  for (int i = 1; i <= 200; ++i) text += "M" + std::to_string(i) + "\r\n";
  for (const bool escp2 : {true, false}) {
    Rig rig;
    if (escp2) rig.ctx->PrinterType = PrinterFamily::Escp2;
    const PdfPages pdf = Render(PrintMashedFile(rig, text), rig.c.path(), PrinterFamily::Escp2);
    ASSERT_EQ(pdf.pages, 1);
    const PdfWord* first = pdf.Find("M1");
    const PdfWord* last = pdf.Find("M100");
    ASSERT_TRUE(first && last);
    const double row = escp2 ? 6 : 7.2;
    EXPECT_NEAR(first->yMin, 3 * row, kNear) << escp2;
    EXPECT_NEAR(last->yMin, 102 * row, kNear) << escp2;
    if (escp2) {
      EXPECT_LE(last->yMin, 8.5 * 72 + kNear);
    }
  }
}

}  // namespace
}  // namespace quillet::preview
