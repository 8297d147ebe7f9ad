// The font the virtual printer's characters are drawn in: a monospaced
// font that covers code page 437, found through fontconfig (DejaVu Sans
// Mono first), in its regular and bold weights, with the glyph of every
// code 32 to 255 looked up once.
#pragma once

#include <cairo.h>

#include <array>
#include <memory>
#include <string>

namespace quillet::preview {

class GlyphFont {
 public:
  // Nullptr, with the reason, when fontconfig finds no usable font.
  static std::unique_ptr<GlyphFont> Load(bool bold, std::string& error);
  ~GlyphFont();
  GlyphFont(const GlyphFont&) = delete;
  GlyphFont& operator=(const GlyphFont&) = delete;

  cairo_font_face_t* face() const { return face_; }
  const std::string& file() const { return file_; }
  // The glyph of a code page 437 code; 0 for one that draws nothing (space,
  // the non-breaking space 255) or that the font lacks.
  unsigned long Glyph(uint8_t code) const { return glyphs_[code]; }
  // The character of a code in UTF-8 (a space for 32 and 255).
  const std::string& Text(uint8_t code) const { return texts_[code]; }
  int missing() const { return missing_; }  // codes 33..254 the font lacks
  // Per em: the height above and below the baseline, and the advance.
  double ascent() const { return ascent_; }
  double descent() const { return descent_; }
  double advance() const { return advance_; }
  double capHeight() const { return capHeight_; }  // of "H", per em

 private:
  GlyphFont() = default;
  cairo_font_face_t* face_ = nullptr;
  std::string file_;
  std::array<unsigned long, 256> glyphs_{};
  std::array<std::string, 256> texts_;
  int missing_ = 0;
  double ascent_ = 0.8, descent_ = 0.2, advance_ = 0.6, capHeight_ = 0.7;
};

// Lets go of what cairo and fontconfig keep for every font once used, so
// that a leak check at the program's end finds nothing. Only when no page
// writer is left and none will be made: a program's last step, never a
// library's.
void ReleaseFontCaches();

}  // namespace quillet::preview
