// The stream interpreter on byte streams: where each character stands and
// how big it is for each pitch and script, line spacing, tab stops,
// wrapping, form feeds and blank sheets, reset, the commands passed over,
// and the Toshiba roles. A recording sink keeps every event.
#include "preview/interpreter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.h"

namespace quillet::preview {
namespace {

using test::PrintTo;

struct Recorder : PageSink {
  struct Sheet {
    std::vector<Mark> marks;
    bool ended = false;
    double length = 0;  // inches the stream set, 0 for the paper's
  };
  std::vector<Sheet> sheets;
  int unbalanced = 0;  // events out of order

  void BeginSheet(double length) override {
    if (!sheets.empty() && !sheets.back().ended) ++unbalanced;
    sheets.emplace_back();
    sheets.back().length = length;
  }
  void Print(const Mark& m) override {
    if (sheets.empty() || sheets.back().ended) {
      ++unbalanced;
      return;
    }
    sheets.back().marks.push_back(m);
  }
  void EndSheet() override {
    if (sheets.empty() || sheets.back().ended) ++unbalanced;
    if (!sheets.empty()) sheets.back().ended = true;
  }
  // Every mark of every sheet, in order.
  std::vector<Mark> All() const {
    std::vector<Mark> out;
    for (const Sheet& s : sheets) out.insert(out.end(), s.marks.begin(), s.marks.end());
    return out;
  }
};

struct Rendered {
  Recorder sink;
  Summary summary;
};

Rendered Render(const std::string& bytes, InterpreterOptions options = {}) {
  Rendered r;
  StreamInterpreter in(r.sink, options);
  in.Feed(bytes);
  in.Finish();
  r.summary = in.summary();
  EXPECT_EQ(r.sink.unbalanced, 0);
  for (const auto& s : r.sink.sheets) EXPECT_TRUE(s.ended);
  return r;
}

const std::string ESC = "\x1B";

// Where the characters of "AB" stand, and how big they are, after a set-up.
struct PlaceCase {
  const char* name;
  std::string setup;
  PrinterFamily family;
  int width;   // 1/120 inch a character
  int y;       // the first character's top, 1/216 inch
  int height;  // 1/216 inch
};

class Places : public testing::TestWithParam<PlaceCase> {};

TEST_P(Places, CharactersStandAtThePitchAndScript) {
  const PlaceCase& c = GetParam();
  Rendered r = Render(c.setup + "AB", {c.family});
  const auto marks = r.sink.All();
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].code, 'A');
  EXPECT_EQ(marks[0].x, 0);
  EXPECT_EQ(marks[1].x, c.width);
  EXPECT_EQ(marks[0].width, c.width);
  EXPECT_EQ(marks[0].y, c.y);
  EXPECT_EQ(marks[0].height, c.height);
  EXPECT_TRUE(r.summary.notRendered.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Pitches, Places,
    testing::Values(
        PlaceCase{"PowerOn10cpi", "", PrinterFamily::Epson, 12, 0, 36},
        PlaceCase{"Esc_M_12cpi", ESC + "M", PrinterFamily::Epson, 10, 0, 36},
        PlaceCase{"Esc_P_back_to_10", ESC + "M" + ESC + "P", PrinterFamily::Epson, 12, 0, 36},
        PlaceCase{"SI_condensed_17cpi", "\x0F", PrinterFamily::Epson, 7, 0, 36},
        PlaceCase{"Esc_SI_condensed", ESC + "\x0F", PrinterFamily::Epson, 7, 0, 36},
        PlaceCase{"Condensed_12_is_20cpi", ESC + "M\x0F", PrinterFamily::Epson, 6, 0, 36},
        PlaceCase{"DC2_ends_condensed", "\x0F\x12", PrinterFamily::Epson, 12, 0, 36},
        PlaceCase{"Superscript_upper_half", ESC + "S" + std::string(1, '\0'), PrinterFamily::Epson,
                  12, 0, 18},
        PlaceCase{"Subscript_lower_half", ESC + "S1", PrinterFamily::Epson, 12, 18, 18},
        PlaceCase{"Esc_T_ends_script", ESC + "S1" + ESC + "T", PrinterFamily::Epson, 12, 0, 36},
        PlaceCase{"Double_height_two_cells_down", ESC + "w1", PrinterFamily::Epson, 12, 0, 72},
        PlaceCase{"Esc_w0_ends_double_height", ESC + "w1" + ESC + "w0", PrinterFamily::Epson, 12, 0,
                  36},
        PlaceCase{"EpsonMash", ESC + "3\x12\x0F" + ESC + "M" + ESC + "S" + std::string(1, '\0'),
                  PrinterFamily::Epson, 6, 0, 18},
        PlaceCase{"Reset_back_to_power_on", ESC + "M\x0F" + ESC + "S1" + ESC + "@",
                  PrinterFamily::Epson, 12, 0, 36},
        PlaceCase{"Toshiba12", ESC + "*1" + ESC + "E10", PrinterFamily::Toshiba, 10, 0, 36},
        PlaceCase{"Toshiba10", ESC + "*2" + ESC + "E12", PrinterFamily::Toshiba, 12, 0, 36},
        PlaceCase{"ToshibaCondensed", ESC + "E12" + ESC + "[", PrinterFamily::Toshiba, 7, 0, 36},
        PlaceCase{"ToshibaMash", ESC + "~L03012" + ESC + "~S011" + ESC + "E10" + ESC + "[",
                  PrinterFamily::Toshiba, 6, 0, 18},
        PlaceCase{"ToshibaReset", ESC + "E10" + ESC + "[" + ESC + "\x1AI", PrinterFamily::Toshiba,
                  12, 0, 36}),
    test::CaseName());

TEST(Interpreter, QualityAndEmphasisReachTheMarks) {
  Rendered r = Render("a" + ESC + "x1b" + ESC + "Ec" + ESC + "Gd" + ESC + "4e" + ESC + "-1f" + ESC +
                      "F" + ESC + "H" + ESC + "5" + ESC + "-0" + ESC + "x0g");
  const auto m = r.sink.All();
  ASSERT_EQ(m.size(), 7u);
  auto looks = [](const Mark& k) {
    return std::string(k.nlq ? "N" : "-") + (k.bold ? "B" : "-") + (k.doubleStrike ? "D" : "-") +
           (k.italic ? "I" : "-") + (k.underline ? "U" : "-");
  };
  const std::vector<std::string> want{"-----", "N----", "NB---", "NBD--",
                                      "NBDI-", "NBDIU", "-----"};
  for (size_t i = 0; i < m.size(); ++i) EXPECT_EQ(looks(m[i]), want[i]) << "mark " << i;
  EXPECT_TRUE(r.summary.notRendered.empty());
}

TEST(Interpreter, UnderlinedSpacesArePrintedAndPlainSpacesNot) {
  Rendered r = Render("a b" + ESC + "-1 " + ESC + "-0 c");
  const auto m = r.sink.All();
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(m[2].code, ' ');
  EXPECT_EQ(m[2].x, 36);
  EXPECT_EQ(m[3].x, 60);
}

// The top of each line for a set-up of line spacing, in 1/216 inch.
struct SpacingCase {
  const char* name;
  std::string setup;
  int step;
  PrinterFamily family = PrinterFamily::Epson;
};

class Spacing : public testing::TestWithParam<SpacingCase> {};

TEST_P(Spacing, LinesFollowTheLineSpacing) {
  const SpacingCase& c = GetParam();
  Rendered r = Render(c.setup + "a\r\nb\nc\rd", InterpreterOptions{c.family});
  const auto m = r.sink.All();
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(m[0].y, 0);
  EXPECT_EQ(m[1].y, c.step);
  EXPECT_EQ(m[1].x, 0);  // a line feed also returns the carriage
  EXPECT_EQ(m[2].y, 2 * c.step);
  EXPECT_EQ(m[3].y, 2 * c.step);
  EXPECT_EQ(m[3].x, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Spacing,
    testing::Values(SpacingCase{"PowerOnSixth", "", 36}, SpacingCase{"Esc0_Eighth", ESC + "0", 27},
                    SpacingCase{"Esc2_Sixth", ESC + "0" + ESC + "2", 36},
                    SpacingCase{"Esc3_18", ESC + "3\x12", 18},
                    SpacingCase{"Esc3_0", ESC + "3" + std::string(1, '\0'), 0},
                    SpacingCase{"Esc3_200", ESC + "3\xC8", 200},
                    // A 24-pin printer counts ESC 3 n in 1/180 inch.
                    SpacingCase{"Escp2Esc3_15", ESC + "3\x0F", 18, PrinterFamily::Escp2},
                    SpacingCase{"Escp2Esc3_30", ESC + "3\x1E", 36, PrinterFamily::Escp2},
                    SpacingCase{"Escp2Esc0_Eighth", ESC + "0", 27, PrinterFamily::Escp2},
                    SpacingCase{"Escp2PowerOnSixth", "", 36, PrinterFamily::Escp2}),
    test::CaseName());

TEST(Interpreter, TabsGoToTheNextStopOfTheCurrentPitch) {
  struct Case {
    std::string bytes;
    int x, y;  // of the character after the tabs
  };
  const std::vector<Case> cases{
      {"\tx", 96, 0},           // column 8 at 10 cpi
      {"abc\tx", 96, 0},        // from inside the first stop
      {"abcdefgh\tx", 192, 0},  // from a stop to the next one
      {ESC + "M\tx", 80, 0},    // 8 columns at 12 cpi
      {"\x0F\tx", 56, 0},       // 8 columns at 17.1 cpi
      // The tenth stop is the right margin: the character after it wraps.
      {std::string(10, '\t') + "x", 0, 36},
      // Condensed, the stop after column 136 lies past the margin: the head stays.
      {"\x0F" + std::string(136, 'a') + "\tx", 952, 0},
  };
  for (const Case& c : cases) {
    Rendered r = Render(c.bytes);
    const auto m = r.sink.All();
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m.back().x, c.x) << testing::PrintToString(c.bytes);
    EXPECT_EQ(m.back().y, c.y) << testing::PrintToString(c.bytes);
  }
}

TEST(Interpreter, BackspaceStepsBackOneCharacterButNotPastTheMargin) {
  Rendered r = Render("ab\bc\b\b\b\bd");
  const auto m = r.sink.All();
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(m[2].x, 12);  // c over b
  EXPECT_EQ(m[3].x, 0);   // d at the margin
}

TEST(Interpreter, NothingPrintedForNulAndBel) {
  Rendered r =
      Render(std::string("a\0\x07"
                         "b",
                         4));
  const auto m = r.sink.All();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[1].x, 12);
  EXPECT_TRUE(r.summary.notRendered.empty());
}

TEST(Interpreter, ALineLongerThanTheWidthWrapsAsThePrinterDoes) {
  struct Case {
    const char* name;
    std::string setup;
    int columns;
  };
  for (const Case& c : {Case{"10 cpi", "", 80}, Case{"12 cpi", ESC + "M", 96},
                        Case{"condensed", "\x0F", 137}, Case{"condensed 12", ESC + "M\x0F", 160}}) {
    Rendered r = Render(c.setup + std::string(static_cast<size_t>(c.columns) + 1, 'x'));
    const auto m = r.sink.All();
    ASSERT_EQ(m.size(), static_cast<size_t>(c.columns) + 1) << c.name;
    EXPECT_EQ(m[c.columns - 1].y, 0) << c.name;
    EXPECT_LE(m[c.columns - 1].x + m[c.columns - 1].width, 960) << c.name;
    EXPECT_EQ(m[c.columns].x, 0) << c.name;
    EXPECT_EQ(m[c.columns].y, 36) << c.name;
  }
}

TEST(Interpreter, FormFeedsMakeSheetsAndFeedBlankOnes) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<size_t> marksPerSheet;
  };
  const std::vector<Case> cases{
      {"empty stream", "", {}},
      {"text without a form feed", "a", {1}},
      {"text and a form feed", "a\f", {1}},
      {"form feed on a fresh sheet", "a\f\f", {1, 0}},
      {"only form feeds", "\f\f\f", {0, 0, 0}},
      {"text after the last form feed", "a\fb", {1, 1}},
      {"line feeds only", "\r\n\r\n", {}},
      {"reset feeds nothing", "a" + ESC + "@b\f", {2}},
  };
  for (const Case& c : cases) {
    Rendered r = Render(c.bytes);
    std::vector<size_t> got;
    for (const auto& s : r.sink.sheets) got.push_back(s.marks.size());
    EXPECT_EQ(got, c.marksPerSheet) << c.name;
    EXPECT_EQ(r.summary.sheets, static_cast<int64_t>(c.marksPerSheet.size())) << c.name;
  }
  Rendered r = Render("a\fb");
  EXPECT_EQ(r.sink.sheets[1].marks[0].y, 0);  // a new sheet starts at its top
  EXPECT_EQ(r.sink.sheets[1].marks[0].x, 0);
}

TEST(Interpreter, PageLengthMovesTheNextSheetOn) {
  // 66 lines of 1/6 inch fill 11 inches; the 67th is on the next sheet.
  std::string lines;
  for (int i = 0; i < 67; ++i) lines += "x\r\n";
  Rendered r = Render(lines);
  ASSERT_EQ(r.sink.sheets.size(), 2u);
  EXPECT_EQ(r.sink.sheets[0].marks.size(), 66u);
  EXPECT_EQ(r.sink.sheets[0].marks.back().y, 65 * 36);
  EXPECT_EQ(r.sink.sheets[1].marks[0].y, 0);

  // ESC C 3: three lines a sheet; ESC C 0 1: one inch (six lines).
  Rendered three = Render(ESC + "C\x03" + "a\r\nb\r\nc\r\nd");
  ASSERT_EQ(three.sink.sheets.size(), 2u);
  EXPECT_EQ(three.sink.sheets[0].marks.size(), 3u);
  Rendered inch = Render(ESC + "C" + std::string(1, '\0') + "\x01" + lines);
  EXPECT_EQ(inch.sink.sheets.size(), 12u);  // 67 lines, six a sheet
  EXPECT_TRUE(inch.summary.notRendered.empty());

  // A length in lines of more than 22 inches is not taken (the fuzz target
  // found marks far below any sheet): 127 lines of 255/216 inch would be 150
  // inches, so the sheet stays 11 inches long.
  Rendered tall = Render(ESC + "3\xFF" + ESC + "C\x7F" + ESC + "2" + lines);
  ASSERT_EQ(tall.sink.sheets.size(), 2u);
  EXPECT_EQ(tall.sink.sheets[0].marks.size(), 66u);
}

// A form length set by ESC C is the sheet's length; before it, and after
// a reset, the sheet is the paper's (0).
TEST(Interpreter, TheFormLengthIsTheSheetsLength) {
  const std::string inches12 = ESC + "C" + std::string(1, '\0') + "\x0C";
  Rendered r = Render("a\f" + inches12 + "b\f" + ESC + "C\x28" + "c\f" + ESC + "@" + "d\f");
  ASSERT_EQ(r.sink.sheets.size(), 4u);
  EXPECT_EQ(r.sink.sheets[0].length, 0);
  EXPECT_EQ(r.sink.sheets[1].length, 12);
  EXPECT_NEAR(r.sink.sheets[2].length, 40.0 / 6, 1e-9);
  EXPECT_EQ(r.sink.sheets[3].length, 0);
  // 72 lines fill a 12-inch form; the 73rd is on the next sheet.
  std::string lines;
  for (int i = 0; i < 73; ++i) lines += "x\r\n";
  Rendered form = Render(inches12 + lines);
  ASSERT_EQ(form.sink.sheets.size(), 2u);
  EXPECT_EQ(form.sink.sheets[0].marks.size(), 72u);
}

TEST(Interpreter, BlankSheetsStopAtTheCapAndTheSummarySaysSo) {
  Rendered r =
      Render(std::string(25, '\f') + "x\f" + std::string(5, '\f'), {PrinterFamily::Epson, 10});
  EXPECT_EQ(r.sink.sheets.size(), 11u);  // 10 blank, then the printed one
  EXPECT_EQ(r.summary.blankSheets, 10);
  EXPECT_EQ(r.summary.blankSheetsLeftOut, 20);
  EXPECT_NE(DescribeSummary(r.summary).find("20 more blank sheets left out"), std::string::npos);
}

TEST(Interpreter, CommandsNotRenderedTakeTheirParametersAndAreCounted) {
  struct Case {
    const char* name;
    std::string command;
    const char* counted;
  };
  const std::string two = std::string("\x02\x00", 2);
  const std::vector<Case> cases{
      {"double width", ESC + "W1", "ESC W"},
      {"right margin", ESC + "Q\x50", "ESC Q"},
      {"absolute position", ESC + "$" + two, "ESC $"},
      {"60 dpi image", ESC + "K" + two + "AB", "ESC K"},
      {"120 dpi image", ESC + "L" + two + "AB", "ESC L"},
      {"image mode", ESC + "*" + std::string(1, '\0') + two + "AB", "ESC *"},
      {"9-pin image", ESC + "^" + std::string(1, '\0') + two + "ABCD", "ESC ^"},
      {"tab stops", ESC + "D\x08\x10\x18" + std::string(1, '\0'), "ESC D"},
      {"vertical tabs", ESC + "B\x08" + std::string(1, '\0'), "ESC B"},
      {"channel tabs", ESC + "b\x01\x08" + std::string(1, '\0'), "ESC b"},
      {"download", ESC + "&" + std::string(1, '\0') + "AA" + std::string(12, 'A'), "ESC &"},
      {"master select", ESC + "!\x01", "ESC !"},
      {"unknown", ESC + "\x7F", "ESC 0x7F"},
      {"vertical tab", "\x0B", "VT"},
      {"double width line", "\x0E", "SO"},
  };
  for (const Case& c : cases) {
    Rendered r = Render("a" + c.command + "b");
    const auto m = r.sink.All();
    ASSERT_EQ(m.size(), 2u) << c.name;
    EXPECT_EQ(m[1].code, 'b') << c.name;
    EXPECT_EQ(r.summary.notRendered.size(), 1u) << c.name;
    EXPECT_EQ(r.summary.notRendered.count(c.counted), 1u) << c.name;
  }
  Rendered r = Render(ESC + "W1" + ESC + "W0" + ESC + "K" + std::string("\x01\x00", 2) + "z");
  EXPECT_EQ(r.summary.notRendered.at("ESC W"), 2);
  EXPECT_TRUE(r.sink.sheets.empty());  // the image byte z was data, not text
  EXPECT_EQ(DescribeSummary(r.summary), "0 sheets; not rendered: ESC K x1, ESC W x2");
}

TEST(Interpreter, ACommandSplitBetweenPiecesIsReadWhole) {
  const std::string stream = "a" + ESC + "3\x12" + ESC + "K" + std::string("\x03\x00", 2) +
                             "xyz\r\nb" + ESC + "C" + std::string(1, '\0') + "\x02";
  Rendered whole = Render(stream);
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    Recorder sink;
    StreamInterpreter in(sink);
    in.Feed(stream.substr(0, cut));
    in.Feed(stream.substr(cut));
    in.Finish();
    EXPECT_EQ(sink.All(), whole.sink.All()) << "cut at " << cut;
    EXPECT_EQ(in.summary().notRendered, whole.summary.notRendered) << "cut at " << cut;
  }
}

TEST(Interpreter, ToshibaSequencesAreNotEpsonOnesAndTheOtherWayRound) {
  // ESC E 1 2 is bold and two characters to an Epson printer.
  Rendered epson = Render(ESC + "E12");
  ASSERT_EQ(epson.sink.All().size(), 2u);
  EXPECT_TRUE(epson.sink.All()[0].bold);
  Rendered toshiba = Render(ESC + "E12", {PrinterFamily::Toshiba});
  EXPECT_TRUE(toshiba.sink.All().empty());
  EXPECT_TRUE(toshiba.summary.notRendered.empty());
  // The Epson mash set-up means nothing to a Toshiba printer.
  Rendered mash = Render(ESC + "M" + ESC + "@x", {PrinterFamily::Toshiba});
  EXPECT_EQ(mash.summary.notRendered.count("ESC M"), 1u);
  EXPECT_EQ(mash.sink.All().size(), 1u);
  Rendered quality = Render(ESC + "*0a" + ESC + "*2b" + ESC + "*1c", {PrinterFamily::Toshiba});
  const auto q = quality.sink.All();
  ASSERT_EQ(q.size(), 3u);
  EXPECT_FALSE(q[0].nlq);
  EXPECT_TRUE(q[1].nlq);
  EXPECT_TRUE(q[2].nlq);
  Rendered spacing = Render(ESC + "~L03012a\r\nb", {PrinterFamily::Toshiba});
  EXPECT_EQ(spacing.sink.All()[1].y, 18);
}

TEST(Interpreter, AnyStreamEndsCleanly) {
  // ESC followed by every byte value, then text; and each command cut off
  // at the end of the stream.
  for (int b = 0; b < 256; ++b) {
    for (PrinterFamily f : {PrinterFamily::Epson, PrinterFamily::Toshiba}) {
      Render(ESC + std::string(1, static_cast<char>(b)) + "abc\r\n\f", {f});
      Rendered cut = Render("x" + ESC + std::string(1, static_cast<char>(b)), {f});
      EXPECT_EQ(cut.sink.sheets.size(), 1u);
    }
  }
  Rendered truncated = Render("x" + ESC + "K" + std::string("\xFF\xFF", 2) + "abc");
  EXPECT_TRUE(truncated.summary.truncatedAtEnd);
  // A long line without a line end wraps sheet after sheet.
  Rendered longLine = Render(std::string(1 << 20, 'x'));
  EXPECT_EQ(longLine.summary.sheets, (1 << 20) / (80 * 66) + 1);
}

}  // namespace
}  // namespace quillet::preview
