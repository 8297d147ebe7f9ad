// Rasterising the glyphs onto the dot grid with cairo (one coverage pixel
// a dot, taken when the glyph covers enough of it), and the user fonts that
// draw the dots.
#include "preview/dot_font.h"

#include <bit>
#include <cmath>
#include <vector>

namespace quillet::preview {

namespace {

// A dot is printed where the glyph covers this much of its grid square.
constexpr double kCoverage = 0.4;
// The lean of italic, across for each unit down (as the smooth drawing).
constexpr double kItalicLean = 0.2;
// A row is 5/3 of a column at 10 cpi, in draft and near letter quality.
constexpr double kRowToColumn = 5.0 / 3.0;
// Ordinary glyphs take 10 of the 12 columns, a column free on each side.
constexpr double kGlyphColumns = 10.0 / 12.0;
constexpr uint8_t kFirstBox = 176, kLastBox = 223;  // line drawing and blocks

struct FaceData {
  std::shared_ptr<const DotPatterns> patterns;
  DotLook look;
  double columnPitch = 0, rowPitch = 0;  // inch
  int repeat = 1;                        // dots a row down (double height: 2)
  double baseline = 0;                   // inches from the top row to the baseline
};

const cairo_user_data_key_t kFaceKey{};

const FaceData* DataOf(cairo_scaled_font_t* font) {
  return static_cast<const FaceData*>(
      cairo_font_face_get_user_data(cairo_scaled_font_get_font_face(font), &kFaceKey));
}

// The cell, from its baseline, and a dot more each way (cairo leaves out
// what a glyph draws much beyond its font's extents).
cairo_status_t InitFace(cairo_scaled_font_t* font, cairo_t* /*cr*/, cairo_font_extents_t* extents) {
  const FaceData* data = DataOf(font);
  if (data == nullptr) return CAIRO_STATUS_USER_FONT_ERROR;
  const double cell = data->look.height / double{kUnitsPerInchDown};
  extents->ascent = data->baseline + kDotDiameter;
  extents->descent = cell - data->baseline + kDotDiameter;
  extents->height = cell + 2 * kDotDiameter;
  extents->max_x_advance = data->look.width / double{kUnitsPerInchAcross};
  extents->max_y_advance = 0;
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t RenderDots(cairo_scaled_font_t* font, unsigned long glyph, cairo_t* cr,
                          cairo_text_extents_t* extents) {
  const FaceData* data = DataOf(font);
  if (data == nullptr) return CAIRO_STATUS_USER_FONT_ERROR;
  const DotGrid& grid = data->patterns->grid();
  extents->x_advance = data->columnPitch * grid.columns;
  DotPattern pattern = (*data->patterns)[static_cast<uint8_t>(glyph & 0xFF)];
  if (data->look.underline) pattern.rows[grid.rows - 1] = (uint32_t{1} << grid.columns) - 1;
  const double step = data->rowPitch / data->repeat;
  const double radius = kDotDiameter / 2;
  auto pass = [&](double dx, double dy) {
    for (int r = 0; r < grid.rows; ++r) {
      for (uint32_t bits = pattern.rows[r]; bits != 0; bits &= bits - 1) {
        const int c = std::countr_zero(bits);
        const double x = (c + 0.5) * data->columnPitch + dx;
        for (int k = 0; k < data->repeat; ++k) {
          const double y = r * data->rowPitch + (k + 0.5) * step + dy - data->baseline;
          cairo_new_sub_path(cr);
          cairo_arc(cr, x, y, radius, 0, 2 * M_PI);
        }
      }
    }
  };
  pass(0, 0);
  const double right = data->look.bold ? data->columnPitch : 0;
  const double down = data->look.doubleStrike ? step / 2 : 0;
  if (right > 0) pass(right, 0);
  if (down > 0) pass(0, down);
  if (right > 0 && down > 0) pass(right, down);
  cairo_fill(cr);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

int DotPattern::Count() const {
  int n = 0;
  for (uint32_t r : rows) n += std::popcount(r);
  return n;
}

DotPatterns::DotPatterns(const GlyphFont& font, const DotGrid& grid, bool italic) : grid_(grid) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, grid.columns, grid.rows);
  cairo_t* cr = cairo_create(surface);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  cairo_set_font_face(cr, font.face());
  // The capital letters stand on the baseline and reach the top row.
  const double rowsPerEm = grid.baseline / font.capHeight();
  const double lean = italic ? kItalicLean * kRowToColumn * rowsPerEm : 0;
  const int stride = cairo_image_surface_get_stride(surface);
  for (int code = 33; code < 255; ++code) {
    const unsigned long index = font.Glyph(static_cast<uint8_t>(code));
    if (index == 0) continue;
    const bool box = code >= kFirstBox && code <= kLastBox;
    const double columnsPerEm = grid.columns * (box ? 1.0 : kGlyphColumns) / font.advance();
    cairo_matrix_t m;
    cairo_matrix_init(&m, columnsPerEm, 0, -lean, rowsPerEm, 0, 0);
    cairo_set_font_matrix(cr, &m);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // A leaning glyph starts further left, so that its middle stays put.
    const double x = (grid.columns - font.advance() * columnsPerEm) / 2 -
                     (italic ? lean * font.capHeight() / 2 : 0);
    const cairo_glyph_t glyph{index, x, double(grid.baseline)};
    cairo_show_glyphs(cr, &glyph, 1);
    cairo_surface_flush(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    DotPattern& p = patterns_[code];
    for (int r = 0; r < grid.rows; ++r)
      for (int c = 0; c < grid.columns; ++c)
        // In draft a pin cannot fire in two columns running: of two dots
        // side by side the first is printed.
        if (pixels[r * stride + c] >= kCoverage * 255 &&
            (grid.columns != kDraftGrid.columns || c == 0 || !p.At(r, c - 1)))
          p.rows[r] |= uint32_t{1} << c;
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

DotFonts::~DotFonts() {
  for (auto& [look, face] : faces_) cairo_font_face_destroy(face);
}

const DotPatterns& DotFonts::Patterns(bool nlq, bool italic) {
  auto& p = patterns_[nlq][italic];
  if (!p) p = std::make_shared<const DotPatterns>(font_, nlq ? kNlqGrid : kDraftGrid, italic);
  return *p;
}

cairo_font_face_t* DotFonts::Face(const DotLook& look) {
  if (auto it = faces_.find(look); it != faces_.end()) return it->second;
  Patterns(look.nlq, look.italic);
  auto data = std::make_unique<FaceData>();
  data->patterns = patterns_[look.nlq][look.italic];
  data->look = look;
  const DotGrid& grid = data->patterns->grid();
  data->columnPitch = look.width / double{kUnitsPerInchAcross} / grid.columns;
  // The pins are 1/72 inch apart; near letter quality's second pass
  // halves that. Double height prints each dot twice, a pin apart.
  const double pin = (look.nlq ? 1.0 / 144 : 1.0 / 72);
  data->rowPitch = pin * look.height / kCellHeight;
  data->repeat = look.height > kCellHeight ? look.height / kCellHeight : 1;
  data->baseline = DotBaseline(look.height);
  cairo_font_face_t* face = cairo_user_font_face_create();
  cairo_user_font_face_set_init_func(face, InitFace);
  cairo_user_font_face_set_render_glyph_func(face, RenderDots);
  if (cairo_font_face_set_user_data(face, &kFaceKey, data.get(), [](void* p) {
        delete static_cast<FaceData*>(p);
      }) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(face);
    return nullptr;
  }
  data.release();
  faces_.emplace(look, face);
  return face;
}

}  // namespace quillet::preview
