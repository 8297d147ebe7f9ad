// Code page 437, the screen's character set, against Unicode: what the
// terminal back end draws for a cell, the plain ASCII stand-in for a
// terminal that is not UTF-8, and the code a typed character gives.
#pragma once

#include <cstdint>

namespace quillet {

// The glyph of a code, the control codes 1..31 and 127 included (17 is ◄).
char32_t Cp437ToUnicode(uint8_t code);
// A printable ASCII stand-in: box lines as + - |, blocks as #, arrows as < > ^ v.
char Cp437ToAscii(uint8_t code);
// The code of a typed character (ASCII as itself), -1 when CP437 has none.
int UnicodeToCp437(char32_t ch);
// The code 128..255 whose glyph is ch, -1 when the upper half has none. The
// glyphs of the control codes are left out: to a printer they are controls.
int Cp437UpperCode(char32_t ch);

}  // namespace quillet
