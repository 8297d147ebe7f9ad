// Finding the font through fontconfig and its glyphs through cairo.
#include "preview/glyph_font.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include "platform/text/cp437.h"

namespace quillet::preview {

namespace {

// UTF-8 of one code point.
std::string Utf8(char32_t c) {
  // Three forms are enough for code points up to U+FFFF. U+00E9 becomes C3 A9 and the full block
  // U+2588 becomes E2 96 88: the top 4 bits, the next 6 and the last 6.
  std::string s;
  if (c < 0x80) {
    s.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    s.push_back(static_cast<char>(0xC0 | (c >> 6)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    s.push_back(static_cast<char>(0xE0 | (c >> 12)));
    s.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return s;
}

}  // namespace

std::unique_ptr<GlyphFont> GlyphFont::Load(bool bold, std::string& error) {
  if (!FcInit()) {
    error = "fontconfig could not be started";
    return nullptr;
  }
  // Ask for the printable half of code page 437, so that fontconfig weighs
  // coverage when DejaVu Sans Mono is not there.
  FcCharSet* wanted = FcCharSetCreate();
  for (int code = 33; code < 255; ++code) FcCharSetAddChar(wanted, Cp437ToUnicode(code));
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans Mono"));
  // Families are tried in the order they are added, so the generic name counts only when the first
  // is missing.
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("monospace"));
  FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
  // Both substitutions must come before the match: the first applies the host's configuration,
  // aliases such as "monospace" included, and the second fills in whatever is still unset.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  FcCharSetDestroy(wanted);
  if (match == nullptr) {
    error = "fontconfig found no monospaced font (install fonts-dejavu-core)";
    return nullptr;
  }
  std::unique_ptr<GlyphFont> font(new GlyphFont);
  FcChar8* file = nullptr;
  // The string belongs to the match, so it is copied into file_ before the match is destroyed.
  // file_ stays empty if the match names no file.
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
    font->file_ = reinterpret_cast<const char*>(file);
  font->face_ = cairo_ft_font_face_create_for_pattern(match);
  FcPatternDestroy(match);  // the face keeps its own reference
  // Cairo reports a bad face through its status, not through a null pointer. On this and the later
  // early returns the destructor of font gives the face back.
  if (cairo_font_face_status(font->face_) != CAIRO_STATUS_SUCCESS) {
    error = "the font " + font->file_ + " cannot be used";
    return nullptr;
  }

  // With both matrices the identity an em is one unit long, so everything measured below is per
  // em. Metric hinting has to be off: it would round to whole units, and an advance of 0.6 would
  // come out as 1.
  cairo_matrix_t unit, identity;
  cairo_matrix_init_identity(&unit);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(font->face_, &unit, &identity, options);
  cairo_font_options_destroy(options);
  if (cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) {
    cairo_scaled_font_destroy(scaled);
    error = "the font " + font->file_ + " cannot be scaled";
    return nullptr;
  }
  cairo_font_extents_t extents;
  cairo_scaled_font_extents(scaled, &extents);
  font->ascent_ = extents.ascent;
  font->descent_ = extents.descent;
  // These two draw nothing: their glyph stays 0 from the array's initialization, and they are not
  // counted as missing.
  font->texts_[' '] = font->texts_[255] = " ";
  for (int code = 33; code < 255; ++code) {
    const std::string& text = font->texts_[code] = Utf8(Cp437ToUnicode(code));
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    // With a null array cairo allocates the glyphs itself, hence the free below. A code counts as
    // covered only if it gives exactly one glyph that is not 0, the index fonts keep for a missing
    // character.
    if (cairo_scaled_font_text_to_glyphs(scaled, 0, 0, text.data(), static_cast<int>(text.size()),
                                         &glyphs, &count, nullptr, nullptr,
                                         nullptr) == CAIRO_STATUS_SUCCESS &&
        count == 1 && glyphs[0].index != 0) {
      font->glyphs_[code] = glyphs[0].index;
    } else {
      ++font->missing_;
    }
    cairo_glyph_free(glyphs);
  }
  cairo_text_extents_t m;
  cairo_scaled_font_text_extents(scaled, "M", &m);
  // The default stays when the font reports no advance, since DrawSmooth divides by this value.
  if (m.x_advance > 0) font->advance_ = m.x_advance;
  cairo_scaled_font_text_extents(scaled, "H", &m);
  // Y grows downwards, so the top of "H" has a negative bearing; its negation is the height.
  if (m.y_bearing < 0) font->capHeight_ = -m.y_bearing;
  cairo_scaled_font_destroy(scaled);
  return font;
}

void ReleaseFontCaches() {
  // Cairo goes first, because its cached fonts still hold fontconfig objects that FcFini expects
  // to be released.
  cairo_debug_reset_static_data();
  FcFini();
}

GlyphFont::~GlyphFont() {
  if (face_) cairo_font_face_destroy(face_);
}

}  // namespace quillet::preview
