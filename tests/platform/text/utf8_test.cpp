// UTF-8 into code page 437: the conversion of each kind of code point, the
// decoder's validity rules and its carrying of a cut sequence from block to
// block, the auto rule's validator and the QUILLET_CHARSET values.
#include "platform/text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/cp437.h"
#include "support/case_name.h"

namespace quillet {
namespace {

using test::PrintTo;

// ---- One code point at a time ----

struct ConvertCase {
  const char* name;
  // Held as std::string so that a value can contain a NUL: the Nul case passes the length 3, where
  // a plain literal would end after "a".
  std::string utf8;
  std::string cp437;
};

// The fixture holds no state. Its tests run under the prefix given at instantiation, as
// Rules/Utf8Conversion, which keeps them apart from the plain TEST of the same suite name below.
class Utf8Conversion : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(Utf8Conversion, GivesTheCodePage437Bytes) {
  EXPECT_EQ(Utf8ToCp437Text(GetParam().utf8), GetParam().cp437);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Utf8Conversion,
    ::testing::Values(
        // ASCII and the control codes keep their meaning.
        ConvertCase{"Ascii", "Plain text 123", "Plain text 123"},
        ConvertCase{"ControlCodes", "\t\f\r\n\x1A", "\t\f\r\n\x1A"},
        ConvertCase{"Nul", std::string("a\0b", 3), std::string("a\0b", 3)},
        ConvertCase{"Last7Bit", "\x7F", "\x7F"},
        // The upper half of code page 437.
        ConvertCase{"AccentedLetters", "é ü ß É ñ", "\x82 \x81 \xE1 \x90 \xA4"},
        ConvertCase{"SignsAndFractions", "½ ¿ £ ¥ °", "\xAB \xA8 \x9C \x9D \xF8"},
        ConvertCase{"BoxAndBlocks", "─│┌╬█░", "\xC4\xB3\xDA\xCE\xDB\xB0"},
        ConvertCase{"GreekAndMaths", "αΣπ∞≤√", "\xE0\xE4\xE3\xEC\xF3\xFB"},
        ConvertCase{"NoBreakSpace", "a\u00A0b",
                    "a\xFF"
                    "b"},
        ConvertCase{"MiddleDot", "\u00B7", "\xFA"},
        // The lower half's glyphs are printer controls: not used.
        ConvertCase{"LowerHalfGlyphs", "☺♥♪→◄⌂", "??????"},
        // The fallbacks.
        ConvertCase{"SingleQuotes", "‘a’‚‛′",
                    "'a'''"
                    "'"},
        ConvertCase{"DoubleQuotes", "“a”„‟″", "\"a\"\"\"\""},
        ConvertCase{"DashesAndMinus", "\u2010\u2011\u2012–—\u2015\u2212", "-------"},
        ConvertCase{"Ellipsis", "…", "..."}, ConvertCase{"Bullet", "•", "\xF9"},
        ConvertCase{"Euro", "5 €", "5 EUR"},
        ConvertCase{"CopyrightRegisteredTrademark", "©®™", "(c)(R)TM"},
        ConvertCase{"Times", "3×4", "3x4"},
        ConvertCase{"TypographicSpaces", "a\u2002\u2005\u200A\u202Fb", "a    b"},
        ConvertCase{"ZeroWidthAndByteOrderMark", "a\u200B\u200C\u200D\u2060\uFEFFb", "ab"},
        ConvertCase{"CombiningMarksVanish", "e\u0301a\u0300\u036F", "ea"},
        // Letters code page 437 lacks, by their canonical decomposition.
        ConvertCase{"DecomposedLetters", "č Ő ś ą À Ž", "c O s a A Z"},
        ConvertCase{"DecomposedTwice", "ǖ", "u"},  // ü, then u
        ConvertCase{"KelvinSign", "\u212A", "K"},
        ConvertCase{"NoAsciiDecomposition", "ł Ω 가 \u00FF\u0308", "? \xEA ? \x98"},
        // Everything else.
        ConvertCase{"Unmapped", "日本 ☃ 😀", "?? ? ?"},
        // Boundaries.
        ConvertCase{"FirstC1AndLastC1", "\u0080\u009F", "??"},
        ConvertCase{"ReplacementCharacter", "\uFFFD", "?"},
        ConvertCase{"LastCodePoint", "\xF4\x8F\xBF\xBF", "?"},
        ConvertCase{"AboveLastCodePoint", "\xF4\x90\x80\x80", "????"},
        ConvertCase{"OverlongSlash",
                    "a\xC0\xAF"
                    "b",
                    "a??b"},
        ConvertCase{"OverlongThreeBytes", "\xE0\x80\xAF", "???"},
        ConvertCase{"LoneContinuationByte",
                    "a\x80"
                    "b",
                    "a?b"},
        ConvertCase{"Surrogate", "\xED\xA0\x80", "???"},
        ConvertCase{"BrokenOffSequence",
                    "\xE2\x80"
                    "A",
                    "??A"},
        ConvertCase{"LeadAfterLead", "\xC3\xC3\xA9", "?\x82"},
        ConvertCase{"F5AndFF", "\xF5\xFF", "??"},
        ConvertCase{"CutAtTheEnd", "ab\xF0\x9F\x98", "ab???"}),
    test::CaseName());

TEST(Utf8Conversion, EveryUpperHalfGlyphGivesItsCode) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int code = 128; code < 256; ++code) {
    // The round trip goes from the code to its glyph and back, so two upper codes sharing one
    // glyph would fail here as well.
    const char32_t glyph = Cp437ToUnicode(static_cast<uint8_t>(code));
    const Cp437Text t = CodePointToCp437(glyph);
    ASSERT_EQ(t.size, 1) << code;
    // The cast matters where char is signed: byte 0x82 would otherwise compare as -126, not 130.
    EXPECT_EQ(static_cast<uint8_t>(t.bytes[0]), code);
  }
}

// ---- Block by block ----

// The text converted in two blocks cut at every place.
TEST(Utf8ToCp437, ASequenceCutByABlockIsDecodedWhole) {
  // Holds sequences of two, three and four bytes between ASCII letters, and ends with E2 80, a
  // three-byte sequence that lacks its last byte.
  const std::string text = "x\xF0\x9F\x98\x80y\xC3\xA9z\xE2\x80\x94\xC2\xA9\xE2\x80";
  const std::string whole = Utf8ToCp437Text(text);
  // The unsplit result is pinned first, so that the loop does not compare every cut with a wrong
  // reference.
  ASSERT_EQ(whole, "x?y\x82z-(c)??");
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  // Both ends are included: cut 0 makes the first block empty and cut size() the second, and
  // neither may disturb the result.
  for (size_t cut = 0; cut <= text.size(); ++cut) {
    Utf8ToCp437 converter;
    // Both blocks and the tail are written one after the other into this buffer, hence twice the
    // bound for the whole text.
    std::vector<uint8_t> out(Utf8ToCp437::MaxOutput(text.size()) * 2);
    size_t used = converter.Convert(bytes, cut, out.data());
    // The same converter must take both blocks, as it carries the open sequence. With cut 3 the
    // first block ends in F0 9F, and the 98 80 of the second completes the emoji to a single "?".
    used += converter.Convert(bytes + cut, text.size() - cut, out.data() + used);
    // Only the end of input shows that the last E2 80 stays incomplete; Finish then gives its two
    // question marks.
    used += converter.Finish(out.data() + used);
    EXPECT_EQ(std::string(out.begin(), out.begin() + static_cast<long>(used)), whole)
        << "cut at " << cut;
  }
}

// One byte per block: the most a block can give stays within MaxOutput.
TEST(Utf8ToCp437, OutputStaysWithinItsBound) {
  const std::string text = "\xC2\xA9\xC2\xA9\xE2\x82\xAC\xF0\x9F\x98\xE2\x80\xA6\xC2";
  Utf8ToCp437 converter;
  std::string out;
  for (char ch : text) {
    uint8_t block[Utf8ToCp437::MaxOutput(1)];
    const auto byte = static_cast<uint8_t>(ch);
    const size_t used = converter.Convert(&byte, 1, block);
    EXPECT_LE(used, Utf8ToCp437::MaxOutput(1));
    out.append(reinterpret_cast<const char*>(block), used);
  }
  // The bound for no input must still be above zero, since bytes held from earlier blocks come out
  // at the end: here the last C2, as one "?".
  uint8_t tail[Utf8ToCp437::MaxOutput(0)];
  // Finish fills tail while the arguments are evaluated, so append reads it only after it has been
  // written.
  out.append(reinterpret_cast<const char*>(tail), converter.Finish(tail));
  EXPECT_EQ(out, "(c)(c)EUR???...?");
  std::string signs;
  // Each two-byte sign becomes three bytes, so 400 bytes go in and 600 come out: the result can be
  // longer than its source.
  for (int i = 0; i < 200; ++i) signs += "\u00A9";
  std::string expected;
  for (int i = 0; i < 200; ++i) expected += "(c)";
  EXPECT_EQ(Utf8ToCp437Text(signs), expected);
}

// ---- The auto rule ----

struct ValidityCase {
  const char* name;
  std::string bytes;
  // Judged at the end of the input, so a sequence still open there makes it false.
  bool valid;
  // Whether a byte of 0x80 or above occurs, which tells plain ASCII from text that really uses
  // UTF-8.
  bool high;
};

class Utf8Validity : public ::testing::TestWithParam<ValidityCase> {};

TEST_P(Utf8Validity, WholeAndInEveryTwoBlocks) {
  const ValidityCase& c = GetParam();
  const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
  for (size_t cut = 0; cut <= c.bytes.size(); ++cut) {
    Utf8Validator v;
    v.Feed(bytes, cut);
    v.Feed(bytes + cut, c.bytes.size() - cut);
    EXPECT_EQ(v.Valid(), c.valid) << "cut at " << cut;
    // SawHighByte is checked for valid input only; the flag in the invalid cases is not compared.
    if (c.valid) {
      EXPECT_EQ(v.SawHighByte(), c.high) << "cut at " << cut;
    }
  }
}

// EveryLength joins the first and last code points of the encoded lengths, such as E0 A0 80 and EF
// BF BF. The failing cases sit just beyond: E0 9F BF is overlong, and F4 90 80 80 is one past F4
// 8F BF BF. Cp437Accents is invalid because 82, an accented e in code page 437, is a lone
// continuation byte in UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Rules, Utf8Validity,
    ::testing::Values(ValidityCase{"Empty", "", true, false},
                      ValidityCase{"AsciiOnly", std::string(100, 'a') + "\r\n", true, false},
                      ValidityCase{"Accents", std::string(70, 'a') + "Café crème\r\n", true, true},
                      ValidityCase{"EveryLength",
                                   "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80"
                                   "\xF4\x8F\xBF\xBF",
                                   true, true},
                      ValidityCase{"Overlong", "\xC0\xAF", false, true},
                      ValidityCase{"OverlongThree", "\xE0\x9F\xBF", false, true},
                      ValidityCase{"OverlongFour", "\xF0\x8F\xBF\xBF", false, true},
                      ValidityCase{"Surrogate", "\xED\xA0\x80", false, true},
                      ValidityCase{"AboveLast", "\xF4\x90\x80\x80", false, true},
                      ValidityCase{"LoneContinuation", std::string(40, 'a') + "\x80", false, true},
                      ValidityCase{"Cp437Accents", "Caf\x82", false, true},
                      ValidityCase{"CutAtTheEnd", std::string(40, 'a') + "\xE2\x80", false, true},
                      ValidityCase{"AsciiBreaksASequence",
                                   "\xE2\x80"
                                   "abc",
                                   false, true}),
    test::CaseName());

TEST(Utf8Validity, ByteOrderMark) {
  EXPECT_TRUE(StartsWithByteOrderMark("\xEF\xBB\xBFtext"));
  EXPECT_TRUE(StartsWithByteOrderMark("\xEF\xBB\xBF"));
  // Two of the mark's three bytes are not enough.
  EXPECT_FALSE(StartsWithByteOrderMark("\xEF\xBB"));
  // The mark counts only at the very start.
  EXPECT_FALSE(StartsWithByteOrderMark("a\xEF\xBB\xBF"));
}

TEST(CharsetSetting, TodaysValuesInAnyCaseAndTheNamesIconvKnows) {
  const auto named = [](const char* name) {
    CharsetSetting s = CharsetSetting::Named;
    s.name = name;
    return s;
  };
  const struct {
    const char* value;
    CharsetSetting want;
  } goods[] = {
      {"", CharsetSetting::Auto},
      {"utf-8", CharsetSetting::Utf8},
      {"cp437", CharsetSetting::Cp437},
      {"auto", CharsetSetting::Auto},
      {"UTF-8", CharsetSetting::Utf8},
      {"Utf-8", CharsetSetting::Utf8},
      {"CP437", CharsetSetting::Cp437},
      {"AUTO", CharsetSetting::Auto},
      // Other spellings of today's values read as today.
      {"utf8", CharsetSetting::Utf8},
      {"IBM437", CharsetSetting::Cp437},
      // Everything else iconv reads, by the name as given.
      {"latin1", named("latin1")},
      {"CP1252", named("CP1252")},
      {"iso-8859-15", named("iso-8859-15")},
      {"cp850", named("cp850")},
      {"UTF-16LE", named("UTF-16LE")},
  };
  std::string error;
  for (const auto& g : goods) {
    // Starts from a setting other than the one expected, so a parser that reports success without
    // storing anything fails the comparison.
    CharsetSetting s =
        g.want == CharsetSetting::Cp437 ? CharsetSetting::Auto : CharsetSetting::Cp437;
    ASSERT_TRUE(ParseCharsetSetting(g.value, s, error)) << g.value;
    EXPECT_EQ(s, g.want) << g.value;
  }
  CharsetSetting s = CharsetSetting::Cp437;
  // Names iconv does not know, and names with a suffix or path that would
  // change what it does.
  for (const char* bad :
       {"no-such-charset", "auto ", "\xC4\xB0UTF-8", "latin1//TRANSLIT", "../latin1", "latin1 "}) {
    // Cleared each time, so a message left by the previous name cannot satisfy the checks below.
    error.clear();
    EXPECT_FALSE(ParseCharsetSetting(bad, s, error)) << bad;
    EXPECT_NE(error.find("QUILLET_CHARSET"), std::string::npos);
    // The message must quote the rejected value unchanged, including a trailing space.
    EXPECT_NE(error.find(bad), std::string::npos);
  }
}

}  // namespace
}  // namespace quillet
