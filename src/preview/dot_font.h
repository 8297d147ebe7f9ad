// Characters as a 9-pin printer's head prints them: each glyph of the
// glyph font rasterised once onto the printer's dot grid, and drawn as
// round ink dots of the pin's size.
//
// Draft has the head's own grid: 12 columns a character, 1/120 inch apart
// at 10 cpi, and the 9 pins, 1/72 inch apart (7 above the baseline, 2 for
// descenders). Near letter quality is printed in two passes, the second a
// half dot lower and a half dot on: its grid is twice as fine both ways
// (24 columns, 18 rows). Other pitches print the same dots closer or wider
// apart across (12 cpi 1/144, condensed 1/206 inch), super- and subscript
// at half the distance down, double height at twice. Bold is a second pass
// one dot to the right, double strike a second pass half a dot lower.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

#include "preview/glyph_font.h"
#include "preview/page_events.h"

namespace quillet::preview {

// The dots of one character: bit c of rows[r] is the dot in column c of
// row r, counted from the cell's top left.
struct DotGrid {
  int columns = 12;
  int rows = 9;
  int baseline = 7;  // rows above the baseline
};
inline constexpr DotGrid kDraftGrid{12, 9, 7};
inline constexpr DotGrid kNlqGrid{24, 18, 14};
// The pin's dot: about 0.32 mm across.
inline constexpr double kDotDiameter = 1.0 / 80;  // inch

struct DotPattern {
  std::array<uint32_t, 18> rows{};
  int Count() const;
  bool At(int row, int column) const { return (rows[row] >> column & 1) != 0; }
};

// The 256 patterns of one grid, rasterised from the font (leaning for
// italic). Line-drawing and block characters fill their cell across, so
// that they join.
class DotPatterns {
 public:
  DotPatterns(const GlyphFont& font, const DotGrid& grid, bool italic);
  const DotGrid& grid() const { return grid_; }
  const DotPattern& operator[](uint8_t code) const { return patterns_[code]; }

 private:
  DotGrid grid_;
  std::array<DotPattern, 256> patterns_{};
};

// How one mark is printed, as far as its dots go.
struct DotLook {
  int width = 12;            // the cell, 1/120 inch
  int height = kCellHeight;  // the cell, 1/216 inch
  bool nlq = false;
  bool bold = false;
  bool doubleStrike = false;
  bool italic = false;
  bool underline = false;
  auto Tie() const { return std::tie(width, height, nlq, bold, doubleStrike, italic, underline); }
  bool operator<(const DotLook& o) const { return Tie() < o.Tie(); }
  bool operator==(const DotLook& o) const { return Tie() == o.Tie(); }
};

// Inches from a cell's top to its baseline: 7 pins down.
inline double DotBaseline(int height) {
  return 7.0 / 72 * height / kCellHeight;
}

// The cairo fonts of the dot looks: user fonts whose glyph for a code is
// its dots (an underlined look adds the bottom pin's row across the cell).
// Glyph space is in inches with the origin at the cell's left edge on its
// baseline, so a glyph stands where its cell does with an identity font
// matrix. In a PDF each glyph is written once, as a Type 3 glyph, however
// often it prints.
class DotFonts {
 public:
  explicit DotFonts(const GlyphFont& font) : font_(font) {}
  ~DotFonts();
  DotFonts(const DotFonts&) = delete;
  DotFonts& operator=(const DotFonts&) = delete;

  // The face of a look, made when first asked for; nullptr when cairo
  // cannot make it.
  cairo_font_face_t* Face(const DotLook& look);
  const DotPatterns& Patterns(bool nlq, bool italic);

 private:
  const GlyphFont& font_;
  std::shared_ptr<const DotPatterns> patterns_[2][2];
  std::map<DotLook, cairo_font_face_t*> faces_;
};

}  // namespace quillet::preview
