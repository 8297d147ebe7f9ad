// The code page 437 table and its ASCII stand-ins.
#include "platform/text/cp437.h"

#include <algorithm>
#include <array>

namespace quillet {

namespace {

// Codes 0..31: code 0 shows as a blank, the rest as the PC's glyphs.
constexpr std::array<char32_t, 32> kLow = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};

// Codes 128..255.
constexpr std::array<char32_t, 128> kHigh = {
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// ASCII stand-ins for 0..31 and 128..255, one character per code.
constexpr char kLowAscii[] = " ooo**** oo**!!*><|!PS_|^v><L-^v";
// Eight rows of sixteen, so a row starts at code 128 + 16 * row: code 196 has index 68, the fifth
// character of the fifth row, '-', for the glyph U+2500 at the same index of kHigh.
constexpr char kHighAscii[] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++-++"
    "+++++++++++#####"
    "aBGpSsutFTOd8fen"
    "=+><()/~o..vn2# ";

static_assert(sizeof kLowAscii == 33 && sizeof kHighAscii == 129);

// The upper half inverted: the Latin-1 signs and letters U+00A0..U+00FF
// straight by index, every other glyph by a search of the sorted rest.
struct UpperEntry {
  char32_t ch;
  uint8_t code;
};

struct UpperIndex {
  std::array<uint8_t, 96> latin1{};  // 0 where the upper half has none
  // Sorted by ch, but only the first restCount entries are filled. The zero entries after them
  // would break the order, so a search must stop at restCount.
  std::array<UpperEntry, 128> rest{};
  int restCount = 0;
};

constexpr UpperIndex MakeUpperIndex() {
  UpperIndex index;
  for (int i = 0; i < 128; ++i) {
    const char32_t ch = kHigh[i];
    const auto code = static_cast<uint8_t>(128 + i);
    // U+00E9 at i = 2 puts code 130 at latin1[73]. Stored codes start at 128, which leaves 0 free
    // to mean none.
    if (ch >= 0xA0 && ch <= 0xFF) {
      index.latin1[ch - 0xA0] = code;
      continue;
    }
    // An insertion sort step: larger entries move up one place until ch fits. U+0192 (code 159)
    // comes after U+20A7 (code 158) in kHigh, so it pushes that one from rest[0] to rest[1].
    int at = index.restCount++;
    for (; at > 0 && index.rest[at - 1].ch > ch; --at) index.rest[at] = index.rest[at - 1];
    index.rest[at] = UpperEntry{ch, code};
  }
  return index;
}

constexpr UpperIndex kUpperIndex = MakeUpperIndex();

}  // namespace

char32_t Cp437ToUnicode(uint8_t code) {
  if (code < 32) return kLow[code];
  // Must come before the next test, which would give the control character 127 itself.
  if (code == 127) return U'\u2302';
  if (code < 128) return code;
  return kHigh[code - 128];
}

char Cp437ToAscii(uint8_t code) {
  if (code < 32) return kLowAscii[code];
  if (code == 127) return '^';
  if (code < 128) return static_cast<char>(code);
  return kHighAscii[code - 128];
}

// ASCII is answered first, so 0..31 and 127 come back as themselves; the other glyphs are found by
// a linear search.
int UnicodeToCp437(char32_t ch) {
  if (ch < 128) return static_cast<int>(ch);
  for (int i = 0; i < 128; ++i)
    if (kHigh[i] == ch) return 128 + i;
  // Starts at 1 because code 0 shows as a space, which has already returned as 32.
  for (int i = 1; i < 32; ++i)
    if (kLow[i] == ch) return i;
  if (ch == U'\u2302') return 127;
  return -1;
}

int Cp437UpperCode(char32_t ch) {
  // Also keeps the subtraction below from wrapping around; no glyph of the upper half lies under
  // U+00A0.
  if (ch < 0xA0) return -1;
  if (ch <= 0xFF) {
    const uint8_t code = kUpperIndex.latin1[ch - 0xA0];
    return code == 0 ? -1 : code;
  }
  const UpperEntry* first = kUpperIndex.rest.data();
  const UpperEntry* last = first + kUpperIndex.restCount;
  const UpperEntry* hit =
      std::lower_bound(first, last, ch, [](const UpperEntry& e, char32_t c) { return e.ch < c; });
  // The search stops at the first entry not below ch, which may be the end or another glyph:
  // U+2022 lands on U+207F and gives -1, though UnicodeToCp437 gives 7 for it.
  return hit != last && hit->ch == ch ? hit->code : -1;
}

}  // namespace quillet
