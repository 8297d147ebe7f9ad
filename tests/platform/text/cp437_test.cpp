// The CP437 table the terminal draws with, and the codes typed characters give.
#include "platform/text/cp437.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(Cp437, GlyphsOfControlCodesBoxesAndBlocks) {
  // Codes below 32 and 127 are expected as drawable glyphs, not control characters: 17 is a
  // left-pointing triangle.
  EXPECT_EQ(Cp437ToUnicode(17), U'\u25C4');
  EXPECT_EQ(Cp437ToUnicode(1), U'\u263A');
  EXPECT_EQ(Cp437ToUnicode(127), U'\u2302');
  EXPECT_EQ(Cp437ToUnicode(0xC9), U'\u2554');
  EXPECT_EQ(Cp437ToUnicode(0xB3), U'\u2502');
  EXPECT_EQ(Cp437ToUnicode(0xB1), U'\u2592');
  EXPECT_EQ(Cp437ToUnicode(0xE1), U'\u00DF');
  EXPECT_EQ(Cp437ToUnicode('A'), U'A');
}

TEST(Cp437, AsciiStandIns) {
  const std::pair<uint8_t, char> cases[] = {
      {0xC9, '+'}, {0xBB, '+'}, {0xCD, '-'}, {0xBA, '|'}, {0xC4, '-'}, {0xB3, '|'},
      {0xDA, '+'}, {0xB1, '#'}, {0xB2, '#'}, {0xDB, '#'}, {17, '<'},   {16, '>'},
      {0x82, 'e'}, {'x', 'x'},  {0, ' '},    {0xFF, ' '},
  };
  // The int cast makes a failure print the code's number; a uint8_t would stream as a raw
  // character.
  for (auto [code, ascii] : cases) EXPECT_EQ(Cp437ToAscii(code), ascii) << int(code);
  for (int c = 0; c < 256; ++c) {
    char a = Cp437ToAscii(static_cast<uint8_t>(c));
    EXPECT_TRUE(a >= 32 && a < 127) << c;
  }
}

TEST(Cp437, TypedCharactersGiveTheirCode) {
  // The round trip also proves the upper 128 glyphs distinct: two codes sharing one couldn't both
  // come back.
  for (int c = 128; c < 256; ++c)
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(c))), c);
  EXPECT_EQ(UnicodeToCp437(U'\u00E9'), 0x82);
  EXPECT_EQ(UnicodeToCp437(U'q'), 'q');
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), -1);  // the euro sign has no code
}

}  // namespace
}  // namespace quillet
