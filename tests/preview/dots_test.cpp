// The printer's dots on the page: characters rendered to PNG at 720 dots
// per inch, where the head's grid falls on whole pixels (a draft column
// 1/120 inch is 6 pixels, a pin 1/72 inch 10, the pin's dot 9 across), and
// read back pixel by pixel. The sheet is a strip as wide as Letter and half
// an inch high, enough for a line; the print line starts at 180 pixels.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "preview/dot_font.h"
#include "preview/render_job.h"
#include "support/rig.h"  // TempDir

namespace quillet::preview {
namespace {

namespace fs = std::filesystem;
using quillet::test::TempDir;

constexpr int kDpi = 720;
constexpr int kLeft = 180;  // pixels from the sheet's edge to the margin
constexpr double kRadius = kDotDiameter * kDpi / 2;
const std::string ESC = "\x1B";

// A PNG page read back: ink is any pixel darker than mid grey.
class Picture {
 public:
  explicit Picture(const fs::path& png)
      : surface_(cairo_image_surface_create_from_png(png.c_str()), cairo_surface_destroy) {}
  bool ok() const { return cairo_surface_status(surface_.get()) == CAIRO_STATUS_SUCCESS; }
  int width() const { return cairo_image_surface_get_width(surface_.get()); }
  int height() const { return cairo_image_surface_get_height(surface_.get()); }
  int Grey(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return 255;
    const unsigned char* row = cairo_image_surface_get_data(surface_.get()) +
                               y * cairo_image_surface_get_stride(surface_.get());
    return (reinterpret_cast<const uint32_t*>(row)[x] >> 8) & 0xFF;
  }
  bool Ink(int x, int y) const { return Grey(x, y) < 128; }
  int InkCount(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += Ink(x, y);
    return n;
  }

 private:
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface_;
};

struct PageOptions {
  double dpi = kDpi;
  bool smooth = false;
  double offsetX = 0, offsetY = 0;
  double sheetHeight = 0.5;  // inches
};

// The first sheet of a stream as a PNG.
Picture Render(const std::string& bytes, const PageOptions& page = {}) {
  TempDir dir;
  RenderOptions options;
  options.paper = {"strip", 8.5, page.sheetHeight};
  options.pdfPath = (dir.path() / "out.pdf").string();
  options.pngDirectory = dir.path().string();
  options.pngDotsPerInch = page.dpi;
  options.smooth = page.smooth;
  options.offsetX = page.offsetX;
  options.offsetY = page.offsetY;
  RenderJob job;
  std::string error;
  EXPECT_TRUE(job.Open(options, error)) << error;
  job.Feed(bytes);
  EXPECT_TRUE(job.Finish(error)) << error;
  Picture picture(dir.path() / "page-001.png");
  EXPECT_TRUE(picture.ok());
  return picture;
}

// The draft H of the font the preview uses, on the head's 12 by 9 grid. A
// pin cannot fire in two columns running: the dots of a row stand at
// least two columns apart.
const std::vector<std::string> kDraftH = {"..#.....#...", "..#.....#...", "..#.....#...",
                                          "..#.#.#.#...", "..#.....#...", "..#.....#...",
                                          "..#.....#...", "............", "............"};

TEST(Dots, ADraftHIsItsDotsOnTheHeadsGrid) {
  const Picture page = Render("H");
  // A dot's middle is inked where the pattern has a dot and white where it
  // has none: the dots stand 1/120 inch apart across and 1/72 down.
  std::vector<std::string> seen;
  int dots = 0;
  for (int r = 0; r < 9; ++r) {
    std::string row;
    for (int c = 0; c < 12; ++c) {
      const bool ink = page.Ink(kLeft + c * 6 + 3, r * 10 + 5);
      row += ink ? '#' : '.';
      dots += ink;
    }
    seen.push_back(row);
  }
  EXPECT_EQ(seen, kDraftH);
  EXPECT_EQ(dots, 16);
  // Round dots: every inked pixel lies within a dot of the pattern, and the
  // middle of one is black, not grey.
  for (int y = 0; y < 120; ++y)
    for (int x = kLeft - 10; x < kLeft + 80; ++x) {
      if (!page.Ink(x, y)) continue;
      bool near = false;
      for (int r = 0; r < 9 && !near; ++r)
        for (int c = 0; c < 12 && !near; ++c)
          near = kDraftH[r][c] == '#' &&
                 std::hypot(x + 0.5 - (kLeft + c * 6 + 3), y + 0.5 - (r * 10 + 5)) <= kRadius + 1;
      ASSERT_TRUE(near) << x << "," << y;
    }
  EXPECT_EQ(page.Grey(kLeft + 2 * 6 + 3, 5), 0);
  // The pins of a stem leave a gap between them, and so do the dots of the
  // bar, two columns apart.
  EXPECT_FALSE(page.Ink(kLeft + 2 * 6 + 3, 10));
  EXPECT_FALSE(page.Ink(kLeft + 3 * 6 + 3, 35));
  EXPECT_EQ(page.InkCount(0, 0, page.width(), page.height()),
            page.InkCount(kLeft, 0, kLeft + 72, 90));
}

TEST(Dots, NearLetterQualityHasMoreDotsThanDraft) {
  std::string error;
  const auto font = GlyphFont::Load(false, error);
  ASSERT_TRUE(font) << error;
  DotFonts fonts(*font);
  for (const char c : std::string("HAgeMx%&")) {
    const int draft = fonts.Patterns(false, false)[static_cast<uint8_t>(c)].Count();
    const int nlq = fonts.Patterns(true, false)[static_cast<uint8_t>(c)].Count();
    EXPECT_GT(draft, 6) << c;
    EXPECT_GT(nlq, 2 * draft) << c;
  }
  // Its two passes on the finer grid fill the gaps between the pins.
  const Picture draft = Render("H");
  const Picture nlq = Render(ESC + "x1H");
  EXPECT_FALSE(draft.Ink(kLeft + 2 * 6 + 3, 10));
  EXPECT_TRUE(nlq.Ink(kLeft + 2 * 6 + 3, 10));
  EXPECT_GT(nlq.InkCount(kLeft, 0, kLeft + 72, 120), draft.InkCount(kLeft, 0, kLeft + 72, 120));
}

// Bold and double strike print the character a second time, shifted: the
// ink is the plain character's and that of the plain one moved by so much.
TEST(Dots, BoldAndDoubleStrikeAreASecondPassShifted) {
  struct Case {
    const char* name;
    std::string on;
    int dx, dy;  // pixels
  };
  const std::vector<Case> cases{
      {"bold: one dot (1/120 inch) to the right", ESC + "E", 6, 0},
      {"double strike: half a pin (1/144 inch) lower", ESC + "G", 0, 5},
  };
  const Picture plain = Render("H");
  for (const Case& c : cases) {
    const Picture strong = Render(c.on + "H");
    int inkAdded = 0, wrong = 0;
    for (int y = 0; y < 120; ++y)
      for (int x = kLeft - 10; x < kLeft + 90; ++x) {
        const bool want = plain.Ink(x, y) || plain.Ink(x - c.dx, y - c.dy);
        wrong += strong.Ink(x, y) != want;
        inkAdded += strong.Ink(x, y) && !plain.Ink(x, y);
      }
    EXPECT_GT(inkAdded, 100) << c.name;
    EXPECT_LE(wrong, 10) << c.name;  // pixels at the edges of overlapping dots
  }
}

// The other pitches print the same dots closer or wider apart across, super-
// script at half the distance down, double height each dot twice a pin
// apart: each dot of the draft H stands where that grid puts it, nothing
// is inked outside them, and the next character follows at the pitch.
TEST(Dots, PitchesAndScriptPrintTheSameDotsOnTheirGrid) {
  struct Case {
    const char* name;
    std::string on;
    double column, row;  // pixels between the dots
    int repeat;          // dots printed for one, down
    int advance;         // pixels a character
  };
  const std::vector<Case> cases{
      {"10 cpi", "", 6, 10, 1, 72},
      {"12 cpi: 1/144 inch across", ESC + "M", 5, 10, 1, 60},
      {"condensed: 1/17.1 inch a character", "\x0F", 3.5, 10, 1, 42},
      {"superscript: 1/144 inch down", ESC + "S" + std::string(1, '\0'), 6, 5, 1, 72},
      {"double height: 1/36 inch down, each dot twice", ESC + "w1", 6, 20, 2, 72},
  };
  for (const Case& c : cases) {
    const Picture page = Render(c.on + "HH");
    std::vector<std::pair<double, double>> centres;
    for (int r = 0; r < 9; ++r)
      for (int col = 0; col < 12; ++col)
        for (int k = 0; k < c.repeat; ++k)
          if (kDraftH[r][col] == '#')
            centres.emplace_back(kLeft + (col + 0.5) * c.column,
                                 r * c.row + (k + 0.5) * c.row / c.repeat);
    for (const auto& [x, y] : centres)
      EXPECT_TRUE(page.Ink(int(x), int(y))) << c.name << " " << x << "," << y;
    int outside = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = kLeft - 10; x < kLeft + c.advance; ++x) {
        if (!page.Ink(x, y)) continue;
        bool near = false;
        for (const auto& [cx, cy] : centres)
          near = near || std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= kRadius + 1;
        outside += !near;
      }
    EXPECT_EQ(outside, 0) << c.name;
    // The second H is the first moved on by the pitch.
    int differ = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = kLeft; x < kLeft + c.advance; ++x)
        differ += page.Ink(x, y) != page.Ink(x + c.advance, y);
    EXPECT_LE(differ, 4) << c.name;
  }
}

TEST(Dots, AnOffsetMovesEveryInkPixel) {
  // At 200 dots per inch a quarter inch is 50 pixels.
  const std::string text = ESC + "x1Near letter quality\r\n" + ESC + "x0Draft " + ESC +
                           "-1underlined" + ESC + "-0\r\n\x0F" + "condensed\r\n";
  for (const bool smooth : {false, true}) {
    const Picture plain = Render(text, {200, smooth, 0, 0, 2});
    const Picture moved = Render(text, {200, smooth, 0.25, 0.25, 2});
    int ink = 0, differ = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 800; ++x) {
        ink += plain.Ink(x, y);
        differ += plain.Grey(x, y) != moved.Grey(x + 50, y + 50);
      }
    EXPECT_GT(ink, 1000) << smooth;
    EXPECT_EQ(differ, 0) << smooth;
    // Above and left of the moved print only the top row's dots reach out,
    // by less than a dot.
    EXPECT_EQ(moved.InkCount(0, 0, moved.width(), 50 - 2), 0) << smooth;
    EXPECT_EQ(moved.InkCount(0, 0, 50 + 50 - 2, moved.height()), 0) << smooth;
  }
}

}  // namespace
}  // namespace quillet::preview
