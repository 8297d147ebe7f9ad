// The text check's byte table and sample, and the survey's figures, fields
// and result lines on small fixtures.
#include "intake/survey.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/context.h"
#include "support/case_name.h"
#include "support/rig.h"

namespace quillet {
namespace {

using test::Rig;
using test::RigOptions;

// A file on C: opened as CurrentText, as the file name step leaves it.
void OpenFile(Rig& rig, const std::string& bytes) {
  // The bytes are written on the rig's drive C and then opened by their DOS path. A failing ASSERT
  // returns from this helper alone, so the calling test would still go on.
  rig.c.Write("F.TXT", bytes);
  rig.ctx->CurrentJob.CurrentText.Assign("C:\\F.TXT");
  ASSERT_EQ(rig.ctx->CurrentJob.CurrentText.Reset(*rig.platform), IoCodes::Ok);
}

// ---- Text check ----

struct ByteCase {
  int byte;
  bool refused;
};

void PrintTo(const ByteCase& c, std::ostream* os) {
  *os << "byte " << c.byte;
}

class TextCheckByte : public ::testing::TestWithParam<ByteCase> {};

TEST_P(TextCheckByte, RefusesOnlyNonTextBytes) {
  Rig rig;
  // The byte stands as the third cell, with good text on both sides and a good second line, so it
  // alone decides the result. Appending it as a char keeps byte 0 in the string.
  OpenFile(rig, std::string("ab") + static_cast<char>(GetParam().byte) + "cd\r\nnext\r\n");
  // The check's result takes effect through ApplyIntake, so the context is examined after that
  // call.
  ApplyIntake(*rig.ctx, TextCheck(*rig.ctx));
  EXPECT_EQ(rig.ctx->StepCode, GetParam().refused ? StepCodes::BackUp : StepCodes::GoOn);
  // A refused file is left closed, a passed one stays open for the steps that follow.
  EXPECT_EQ(rig.ctx->CurrentJob.CurrentText.IsOpen(), !GetParam().refused);
}

// The cases sit on both sides of each change: 8 is refused and 9 passes, 31 is refused and 32
// passes, 126 passes and 127 is refused. Above 127 just the stretch from 169 to 223 passes, which
// includes the box-drawing characters of code page 437.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, TextCheckByte,
    ::testing::Values(ByteCase{0, true}, ByteCase{8, true}, ByteCase{9, false}, ByteCase{11, true},
                      ByteCase{12, false}, ByteCase{14, true}, ByteCase{31, true},
                      ByteCase{32, false}, ByteCase{126, false}, ByteCase{127, true},
                      ByteCase{128, true}, ByteCase{168, true}, ByteCase{169, false},
                      ByteCase{223, false}, ByteCase{224, true}, ByteCase{255, true}));

// LastChar holds the last cell the check judged, so it shows where the check stopped: the bad byte
// itself, the 200th cell, or a space where the line is shorter than the sample.
TEST(TextCheck, JudgesOnlyTheFirst200CellsOfTheFirstLine) {
  {
    Rig rig;  // a bad byte as cell 200 refuses
    OpenFile(rig, std::string(199, 'a') + '\x01' + "\r\n");
    ApplyIntake(*rig.ctx, TextCheck(*rig.ctx));
    EXPECT_EQ(rig.ctx->StepCode, StepCodes::BackUp);
    EXPECT_EQ(rig.ctx->Carry.LastChar, 1);
  }
  {
    Rig rig;  // as cell 201 it is not looked at
    OpenFile(rig, std::string(200, 'a') + '\x01' + "tail\r\n");
    ApplyIntake(*rig.ctx, TextCheck(*rig.ctx));
    EXPECT_EQ(rig.ctx->StepCode, StepCodes::GoOn);
    EXPECT_TRUE(rig.ctx->CurrentJob.CurrentText.IsOpen());
    EXPECT_EQ(rig.ctx->Carry.LastChar, 'a');
  }
  {
    Rig rig;  // nor is a later line
    OpenFile(rig, "plain\r\n\x01\x02\xE0\r\n");
    ApplyIntake(*rig.ctx, TextCheck(*rig.ctx));
    EXPECT_EQ(rig.ctx->StepCode, StepCodes::GoOn);
    EXPECT_EQ(rig.ctx->Carry.LastChar, ' ');  // cells after the line's end are spaces
  }
}

TEST(TextCheck, EmptyFilePasses) {
  Rig rig;
  OpenFile(rig, "");
  // A value the check cannot produce from an empty file, so the space found afterwards must have
  // been written by the check.
  rig.ctx->Carry.LastChar = 'x';
  ApplyIntake(*rig.ctx, TextCheck(*rig.ctx));
  EXPECT_EQ(rig.ctx->StepCode, StepCodes::GoOn);
  EXPECT_TRUE(rig.ctx->CurrentJob.CurrentText.IsOpen());
  EXPECT_EQ(rig.ctx->Carry.LastChar, ' ');
}

// ---- Survey figures ----

struct SurveyCase {
  // The figures expected from one survey. Line numbers count from 1, and 0 stands for a file where
  // no line has any width. The two fields are compared as three screen cells, hence the space
  // after "No".
  const char* name;
  std::string bytes;
  int tabSize;
  int64_t lines;
  int64_t longest;
  int64_t longestNumber;
  int embedded;           // EmbeddedFormFeeds of CurrentJob
  bool trailing;          // TrailingFormFeed
  const char* pageField;  // row 16, column 40
  const char* mashField;  // row 16, column 17
};

void PrintTo(const SurveyCase& c, std::ostream* os) {
  *os << c.name;
}

class SurveyFigures : public ::testing::TestWithParam<SurveyCase> {};

TEST_P(SurveyFigures, Figures) {
  const SurveyCase& c = GetParam();
  Rig rig;
  OpenFile(rig, c.bytes);
  Context& ctx = *rig.ctx;
  // The tab size has to be set before the survey, as the widths depend on it.
  ctx.CurrentJob.TabSize = c.tabSize;
  // Starting from 'N' makes the 'Y' below a value that the survey wrote, and the 'N' in the other
  // branch one that it left alone.
  ctx.CurrentJob.PageNumbers = 'N';  // as the page-number step may have left it
  ApplyIntake(ctx, SurveyFile(ctx));
  EXPECT_EQ(ctx.SurveyLines, c.lines);
  EXPECT_EQ(ctx.LongestLine, c.longest);
  EXPECT_EQ(ctx.LongestLineNumber, c.longestNumber);
  EXPECT_EQ(ctx.CurrentJob.EmbeddedFormFeeds, c.embedded);
  EXPECT_EQ(ctx.Carry.TrailingFormFeed, c.trailing);
  EXPECT_EQ(rig.Row(16, 40, 3), c.pageField);
  EXPECT_EQ(rig.Row(16, 17, 3), c.mashField);
  EXPECT_EQ(rig.AttrAt(16, 40), 0x1E);
  EXPECT_EQ(rig.AttrAt(16, 17), 0x1E);
  // With embedded form feeds the page numbers are switched off in the working settings while
  // CurrentJob keeps its own value. Without them both are set to 'Y'.
  if (c.embedded) {
    EXPECT_EQ(ctx.WorkingSettings().PageNumbers, 'N');
    EXPECT_EQ(ctx.WorkingSettings().EmbeddedFormFeeds, 1);
    EXPECT_EQ(ctx.CurrentJob.PageNumbers, 'N');  // left as it was
  } else {
    EXPECT_EQ(ctx.WorkingSettings().PageNumbers, 'Y');
    EXPECT_EQ(ctx.WorkingSettings().EmbeddedFormFeeds, 0);
    EXPECT_EQ(ctx.CurrentJob.PageNumbers, 'Y');
  }
  EXPECT_TRUE(ctx.CurrentJob.CurrentText.IsOpen());
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Widths restart at each form feed: in "abc\fxy\tz" the second stretch goes 2, 8, 9. In
// TabsAfterThe250th, 249 letters and a tab reach 256, and 20 more letters make 276. Mash is
// refused from 79 columns on. A single form feed with no text after it, empty lines aside, counts
// as trailing; with a second one in the file both are taken as embedded.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, SurveyFigures,
    ::testing::Values(
        SurveyCase{"Empty", "", 8, 0, 0, 0, 0, false, "Yes", "No "},
        // A tab at 8 goes to the printer's next stop, at any other size it
        // takes that many columns.
        SurveyCase{"TabAtSize8", "ab\r\n\tab\r\n", 8, 2, 10, 2, 0, false, "Yes", "No "},
        SurveyCase{"TabAfterLettersAtSize8", "abc\tx\r\n", 8, 1, 9, 1, 0, false, "Yes", "No "},
        SurveyCase{"TabAtSize4", "ab\r\n\tab\r\n", 4, 2, 6, 2, 0, false, "Yes", "No "},
        SurveyCase{"EqualWidthsKeepTheFirst",
                   std::string(90, 'a') + "\r\n" + std::string(90, 'b') + "\r\n", 8, 2, 90, 1, 0,
                   false, "Yes", "N/A"},
        SurveyCase{"Width78KeepsMash", "a\r\n" + std::string(78, 'x') + "\r\n", 8, 2, 78, 2, 0,
                   false, "Yes", "No "},
        SurveyCase{"Width79RefusesMash", "a\r\n" + std::string(79, 'x') + "\r\n", 8, 2, 79, 2, 0,
                   false, "Yes", "N/A"},
        SurveyCase{"TabsUpTo73", std::string(9, '\t') + "x\r\n", 8, 1, 73, 1, 0, false, "Yes",
                   "No "},
        SurveyCase{"TabsPushPast78", std::string(10, '\t') + "\r\n", 8, 1, 80, 1, 0, false, "Yes",
                   "N/A"},
        // Tabbed lines that fit 78 columns on paper keep mash.
        SurveyCase{"TabbedLinesFit78",
                   "Name\tTown\tNotes\r\n" + std::string(8, '\t') + std::string(14, 'n') + "\r\n",
                   8, 2, 78, 2, 0, false, "Yes", "No "},
        SurveyCase{"FormFeedInTheMiddle", "one\r\n\ftwo\r\nthree\r\n", 8, 3, 5, 3, 1, false, "N/A",
                   "No "},
        // Each stretch between form feeds is a width of its own, and so is the
        // text after the last one.
        SurveyCase{"StretchesOfOneLine", "aaa\fbbbbb\fcc\r\nd\r\n", 8, 2, 5, 1, 1, false, "N/A",
                   "No "},
        SurveyCase{"TextAfterTheLastFormFeedCounts", "aa\f" + std::string(80, 'z') + "\r\n", 8, 1,
                   80, 1, 1, false, "N/A", "N/A"},
        SurveyCase{"FormFeedEndsTheStretchNotTheTabs", "\t\fab\r\n", 8, 1, 8, 1, 1, false, "N/A",
                   "No "},
        SurveyCase{"TabsCountFromTheStretchsStart", "abc\fxy\tz\r\n", 8, 1, 9, 1, 1, false, "N/A",
                   "No "},
        SurveyCase{"LoneTrailingFormFeed", "one\r\ntwo\f\r\n", 8, 2, 3, 1, 0, true, "Yes", "No "},
        SurveyCase{"LoneTrailingFormFeedThenEmptyLines", "one\r\n\f\r\n\r\n", 8, 3, 3, 1, 0, true,
                   "Yes", "No "},
        SurveyCase{"LoneTrailingFormFeedWithoutLineEnd", "one\r\ntwo\f", 8, 2, 3, 1, 0, true, "Yes",
                   "No "},
        SurveyCase{"TwoFormFeedsOneLast", "one\ftwo\r\nend\f", 8, 2, 3, 1, 1, false, "N/A", "No "},
        SurveyCase{"LoneLineFeeds", "aa\nbbb\ncccc\n", 8, 3, 4, 3, 0, false, "Yes", "No "},
        SurveyCase{"CrLf", "aa\r\nbbb\r\ncccc\r\n", 8, 3, 4, 3, 0, false, "Yes", "No "},
        SurveyCase{"CtrlZEndsTheText", "aa\r\n\x1A" + std::string(100, 'q') + "\r\n", 8, 1, 2, 1, 0,
                   false, "Yes", "No "},
        // A line is measured whole, however long: the form feed and the tabs
        // after its 250th character count.
        SurveyCase{"LineOver250",
                   std::string(250, 'a') + "\f\t\t\t" + std::string(40, 'b') + "\r\nshort\r\n", 8,
                   2, 250, 1, 1, false, "N/A", "N/A"},
        SurveyCase{"TabsAfterThe250th",
                   std::string(249, 'a') + "\t" + std::string(20, 'b') + "\r\n", 8, 1, 276, 1, 0,
                   false, "Yes", "N/A"},
        SurveyCase{"WholeLongLine", std::string(100000, 'w') + "\r\nx\r\n", 8, 2, 100000, 1, 0,
                   false, "Yes", "N/A"}),
    [](const ::testing::TestParamInfo<SurveyCase>& info) { return std::string(info.param.name); });

// Random lines of tabs, form feeds, letters and upper bytes that look like
// them (0x89, 0x8C), measured the plain way, character by character.
TEST(Survey, MatchesAPlainMeasureOnRandomLines) {
  // 0x89 and 0x8C are tab and form feed with the top bit set, so a scan that ignores that bit
  // would miscount them. Carriage return, line feed and Ctrl-Z are left out, since they would end
  // a line or the text early. Tab stands twice to come up more often.
  const std::string alphabet = "a\t\f\x89\x8C\xCC \t";
  // The standard fixes the output of mt19937 for a given seed, and the remainders taken below keep
  // that property, so a failing round can be repeated anywhere.
  std::mt19937 random(20240611);
  for (int round = 0; round < 20; ++round) {
    // Runs through the sizes 1 to 9, so size 8 with its printer stops comes up in rounds 7 and 16.
    const int tabSize = 1 + round % 9;
    std::string bytes;
    int64_t lines = 0, longest = 0, number = 0, formFeeds = 0;
    bool lastEndsInFormFeed = false;
    const int count = 1 + static_cast<int>(random() % 60);
    for (int l = 0; l < count; ++l) {
      std::string line;
      // From 0 to 299 characters, which gives empty lines as well as lines longer than 250.
      const int length = static_cast<int>(random() % 300);
      for (int i = 0; i < length; ++i) line += alphabet[random() % alphabet.size()];
      bytes += line + "\r\n";
      ++lines;
      const std::string seen = line;
      int64_t width = 0;
      for (char c : seen) {
        if (c == '\f') {
          ++formFeeds;
          // A strict comparison, so of equal widths the first line keeps its number.
          if (width > longest) longest = width, number = lines;
          width = 0;
        } else if (c != '\t') {
          ++width;
        } else {
          // At size 8 a width of 3 goes to 8 and a width of 8 goes to 16. At size 3 a tab just
          // adds 3.
          width = tabSize == 8 ? (width / 8 + 1) * 8 : width + tabSize;
        }
      }
      // The text after the last form feed, or the whole line if it has none, still has to be
      // compared.
      if (width > longest) longest = width, number = lines;
      // Empty lines do not change the answer, so a form feed followed by blank lines still counts
      // as the last thing in the file.
      if (!seen.empty()) lastEndsInFormFeed = seen.back() == '\f';
    }
    Rig rig;
    OpenFile(rig, bytes);
    rig.ctx->CurrentJob.TabSize = tabSize;
    ApplyIntake(*rig.ctx, SurveyFile(*rig.ctx));
    EXPECT_EQ(rig.ctx->SurveyLines, lines) << round;
    EXPECT_EQ(rig.ctx->LongestLine, longest) << round;
    EXPECT_EQ(rig.ctx->LongestLineNumber, number) << round;
    // One form feed at the end of the last line with text is not embedded. Any other form feed, or
    // a second one, is.
    const bool embedded = formFeeds > 0 && !(formFeeds == 1 && lastEndsInFormFeed);
    EXPECT_EQ(rig.ctx->CurrentJob.EmbeddedFormFeeds, embedded ? 1 : 0) << round;
  }
}

// The expected steps fit lines / 20 + 1 in whole numbers: 19 lines give 1, 20 give 2 and 100 give
// 6. The first pair names the type, and the other braces are converted to it.
TEST(Survey, ProgressStepFromTheLineCount) {
  for (auto [lines, step] : {std::pair{0, 1}, {19, 1}, {20, 2}, {100, 6}}) {
    Rig rig;
    OpenFile(rig, Repeat("x\r\n", lines));
    // Left over from an earlier job, as it were; the survey has to put the count back to 0.
    rig.ctx->CurrentJob.ProgressCount = 7;
    ApplyIntake(*rig.ctx, SurveyFile(*rig.ctx));
    // The step must reach both the job and the working settings.
    EXPECT_EQ(rig.ctx->CurrentJob.ProgressStep, step) << lines;
    EXPECT_EQ(rig.ctx->WorkingSettings().ProgressStep, step) << lines;
    EXPECT_EQ(rig.ctx->CurrentJob.ProgressCount, 0);
  }
}

TEST(Survey, CountsBeyond16BitsAreRightAndShownInFull) {
  Rig rig;
  std::string bytes = Repeat("x\r\n", 99998) + std::string(123, 'w') + "\r\nlast\r\n";
  OpenFile(rig, bytes);
  ApplyIntake(*rig.ctx, SurveyFile(*rig.ctx));
  EXPECT_EQ(rig.ctx->SurveyLines, 100000);
  EXPECT_EQ(rig.ctx->LongestLineNumber, 99999);
  EXPECT_EQ(rig.ctx->LongestLine, 123);
  EXPECT_EQ(rig.ctx->CurrentJob.ProgressStep, 5001);
  // The texts start in the same columns as with small numbers and grow to the right.
  EXPECT_EQ(rig.Row(9, 28, 27), "File contains 100000 lines.");
  EXPECT_EQ(rig.Row(10, 16, 55), "Longest line in file is line 99999 with 123 characters.");
}

TEST(Survey, StartsAgainFromTheStartOfTheFile) {
  Rig rig;
  OpenFile(rig, "first line\r\nb\r\nc\r\n");
  // The check has moved the reading position past the first line. If the survey went on from there
  // it would count 2 lines and miss the longest one.
  ApplyIntake(*rig.ctx, TextCheck(*rig.ctx));  // has read the first line
  ApplyIntake(*rig.ctx, SurveyFile(*rig.ctx));
  EXPECT_EQ(rig.ctx->SurveyLines, 3);
  EXPECT_EQ(rig.ctx->LongestLine, 10);
  // A second run with another tab size replaces the figures.
  rig.c.Write("F.TXT", "a\r\n\t\tb\r\n");
  // Two tabs of 3 columns and one letter give 7. The file is not opened again by the test: the
  // survey itself goes back to the start and reads the new contents.
  rig.ctx->CurrentJob.TabSize = 3;
  ApplyIntake(*rig.ctx, SurveyFile(*rig.ctx));
  EXPECT_EQ(rig.ctx->SurveyLines, 2);
  EXPECT_EQ(rig.ctx->LongestLine, 7);
  EXPECT_EQ(rig.ctx->LongestLineNumber, 2);
}

// The flag lives in Carry and outlasts a survey, whereas EmbeddedFormFeeds is worked out anew each
// time. A test that expects the flag to be false therefore needs a Rig of its own.
TEST(Survey, TrailingFormFeedIsNeverCleared) {
  Rig rig;
  OpenFile(rig, "page\f\r\n");
  ApplyIntake(*rig.ctx, SurveyFile(*rig.ctx));
  EXPECT_TRUE(rig.ctx->Carry.TrailingFormFeed);
  rig.c.Write("F.TXT", "no breaks\r\n");
  ApplyIntake(*rig.ctx, SurveyFile(*rig.ctx));
  EXPECT_TRUE(rig.ctx->Carry.TrailingFormFeed);
  EXPECT_EQ(rig.ctx->CurrentJob.EmbeddedFormFeeds, 0);
}

TEST(Survey, PrinterModesDisabledShowNoMash) {
  Rig rig;
  // The line is 5 columns wide and would fit a mashed page, so the N/A here comes from the setting
  // and not from the width.
  rig.ctx->PrinterModesEnabled = false;
  OpenFile(rig, "short\r\n");
  ApplyIntake(*rig.ctx, SurveyFile(*rig.ctx));
  EXPECT_EQ(rig.Row(16, 17, 3), "N/A");
}

// A mashed sheet (103 lines at 12 an inch) needs a form of 52 lines: one
// of 8.5 inches (51) would put its last row on the next form.
TEST(Survey, AFormShorterThanAMashedSheetShowsNoMash) {
  // 103 lines at 12 an inch take 8.58 inches. A form of 51 lines at 6 an inch has 8.5 and is too
  // short, one of 52 lines has 8.67 and is enough.
  for (const auto& [lines, field] : {std::pair{51, "N/A"}, {52, "No "}}) {
    Rig rig;
    rig.ctx->SetUp.form = FormLength{0, lines};
    OpenFile(rig, "short\r\n");
    ApplyIntake(*rig.ctx, SurveyFile(*rig.ctx));
    EXPECT_EQ(rig.Row(16, 17, 3), field) << lines;
  }
}

// ---- Result lines ----

struct Piece {
  // Screen positions count from 1, as they do in the drawing calls.
  int row, col;
  std::string text;
  uint8_t attr;
};

// The attribute is compared cell by cell, so a colour that begins or ends one column off is caught
// as well as a wrong text.
void ExpectPieces(Rig& rig, const std::vector<Piece>& pieces) {
  for (const Piece& p : pieces) {
    EXPECT_EQ(rig.Row(p.row, p.col, static_cast<int>(p.text.size())), p.text) << p.text;
    for (int i = 0; i < static_cast<int>(p.text.size()); ++i)
      EXPECT_EQ(rig.AttrAt(p.row, p.col + i), p.attr) << p.text << " cell " << i;
  }
}

TEST(SurveyResults, Colour) {
  Rig rig;
  // Covers rows 9 to 11 and columns 5 to 76, a margin wider than the block the survey wipes. The
  // '#' cells that remain show where the wiping stops.
  FillBlock(*rig.platform, 9, 5, 3, 72, 0x11, '#');  // whatever was there before
  OpenFile(rig, "a\r\n" + std::string(12, 'b') + "\r\nc\r\n");
  ApplyIntake(*rig.ctx, SurveyFile(*rig.ctx));
  // The line count is yellow, 0x1E, while the two numbers of the second line are bright white,
  // 0x1F. The words around them are light green, all on blue.
  ExpectPieces(rig, {{9, 28, "File contains ", 0x1A},
                     {9, 42, "3", 0x1E},
                     {9, 43, " lines.", 0x1A},
                     {10, 16, "Longest line in file is line ", 0x1A},
                     {10, 45, "2", 0x1F},
                     {10, 46, " with ", 0x1A},
                     {10, 52, "12", 0x1F},
                     {10, 54, " characters.", 0x1A}});
  // The rest of rows 9 and 10 between columns 8 and 74 is blank.
  EXPECT_EQ(rig.Row(9, 8, 20), std::string(20, ' '));
  // The first line's 22 characters end at column 49, so columns 50 to 74 must be blank. On row 10
  // the text ends at column 65, which leaves 66 to 74.
  EXPECT_EQ(rig.Row(9, 50, 25), std::string(25, ' '));
  EXPECT_EQ(rig.Row(10, 8, 8), std::string(8, ' '));
  EXPECT_EQ(rig.Row(10, 66, 9), std::string(9, ' '));
  EXPECT_EQ(rig.AttrAt(9, 8), 0x11);
  EXPECT_EQ(rig.Row(9, 5, 3), "###");  // outside the wiped block
  EXPECT_EQ(rig.Row(11, 8, 3), "###");
}

// Monochrome has normal (0x07) for the words and bright (0x0F) for the numbers. The last piece of
// row 10 is expected to end at column 64, with a space of attribute 0x00 in column 65 where the
// colour screen has its full stop.
TEST(SurveyResults, Monochrome) {
  Rig rig(RigOptions{.color = false});
  OpenFile(rig, "a\r\n" + std::string(12, 'b') + "\r\nc\r\n");
  ApplyIntake(*rig.ctx, SurveyFile(*rig.ctx));
  ExpectPieces(rig, {{9, 28, "File contains ", 0x07},
                     {9, 42, "3", 0x0F},
                     {9, 43, " lines.", 0x07},
                     {10, 16, "Longest line in file is line ", 0x07},
                     {10, 45, "2", 0x0F},
                     {10, 46, " with ", 0x07},
                     {10, 52, "12", 0x0F},
                     {10, 54, " characters", 0x07},
                     {10, 65, " ", 0x00},
                     {16, 40, "Yes", 0x0F},
                     {16, 17, "No ", 0x0F}});
}

// The message and the second result line share row 10, so the result has to overwrite the message
// completely.
TEST(SurveyResults, ReadingFileIsCoveredByTheResults) {
  Rig rig;
  OpenFile(rig, "x\r\n");
  ApplyIntake(*rig.ctx, SurveyFile(*rig.ctx));
  EXPECT_EQ(rig.Row(10).find("Reading file"), std::string::npos);
  EXPECT_EQ(rig.Row(10, 16, 49), "Longest line in file is line 1 with 1 characters.");
}

// ---- UTF-8 files ----

const std::string kBom = "\xEF\xBB\xBF";

// One first line with the reading and the verdict expected when the program chooses the encoding
// itself. The verdict under cp437 is not listed, as the test computes it from the bytes.
struct CharsetCheckCase {
  const char* name;
  std::string firstLine;  // the file is this line, CR LF, and a second line
  bool utf8;              // read as UTF-8 under auto
  bool refused;           // as it is read under auto
};

// gtest looks PrintTo up in the namespace of the argument's type, so the shared helper in test has
// to be forwarded to from here.
void PrintTo(const CharsetCheckCase& c, std::ostream* os) {
  test::PrintTo(c, os);
}

// The check as the bytes decide it today: a byte of NonTextBytes among the
// first 200 cells.
bool RefusedByteForByte(const std::string& line) {
  // A short line is not filled up with spaces as in the real check. The answer is the same,
  // because a space passes.
  const std::string cells = line.substr(0, kTextSampleSize);
  return std::any_of(cells.begin(), cells.end(),
                     [](char c) { return NonTextByte(static_cast<uint8_t>(c)); });
}

class CharsetTextCheck : public ::testing::TestWithParam<CharsetCheckCase> {};

TEST_P(CharsetTextCheck, AutoDecidesAndCp437KeepsTodaysRule) {
  const CharsetCheckCase& c = GetParam();
  const std::string bytes = c.firstLine + "\r\nsecond \x01 line\r\n";
  {
    Rig rig;
    OpenFile(rig, bytes);
    ApplyIntake(*rig.ctx, TextCheck(*rig.ctx));
    const TextEncoding expected = c.utf8 ? TextEncoding::Utf8 : TextEncoding::Cp437;
    EXPECT_EQ(rig.ctx->WorkingSettings().Encoding, expected);
    EXPECT_EQ(rig.ctx->StepCode, c.refused ? StepCodes::BackUp : StepCodes::GoOn);
    EXPECT_EQ(rig.ctx->CurrentJob.CurrentText.IsOpen(), !c.refused);
    // Guards the table itself: a row that says "not UTF-8" must carry the verdict that the plain
    // byte rule gives for the same line.
    if (!c.utf8) {
      EXPECT_EQ(c.refused, RefusedByteForByte(c.firstLine)) << "auto read it byte for byte";
    }
  }
  {
    Rig rig;  // the same bytes under cp437: today's result
    // The setting must be in place before the check, which is where the encoding is decided.
    rig.ctx->Charset = CharsetSetting::Cp437;
    OpenFile(rig, bytes);
    ApplyIntake(*rig.ctx, TextCheck(*rig.ctx));
    EXPECT_EQ(rig.ctx->WorkingSettings().Encoding, TextEncoding::Cp437);
    // The two readings can differ. The C3 A8 in CafeCreme is a good letter in UTF-8, but as single
    // bytes its A8 is 168, which is refused. The C3 A9 in Umlaut's neighbour EmDash style of test
    // is not needed for that: one refused byte is enough.
    EXPECT_EQ(rig.ctx->StepCode,
              RefusedByteForByte(c.firstLine) ? StepCodes::BackUp : StepCodes::GoOn);
  }
}

// C0 cannot occur in valid UTF-8, so C0 AF sends the line to the byte rule, where 192 and 175 both
// pass. ED A0 80 would be a surrogate, which UTF-8 forbids, and its A0, 160, is refused as a byte.
// Plain ASCII reads the same either way and is reported as Cp437. C2 85 and C2 9F are well-formed
// but encode control characters, so they are refused as UTF-8.
INSTANTIATE_TEST_SUITE_P(
    FirstLines, CharsetTextCheck,
    ::testing::Values(
        CharsetCheckCase{"CafeCreme", "Caf\xC3\xA9 cr\xC3\xA8me", true, false},
        CharsetCheckCase{"Umlaut", "K\xC3\xA4se", true, false},
        CharsetCheckCase{"EmDash", "one \xE2\x80\x94 two", true, false},
        CharsetCheckCase{"CurlyQuotes", "\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\x98so\xE2\x80\x99",
                         true, false},
        CharsetCheckCase{"ByteOrderMark", kBom + "plain", true, false},
        CharsetCheckCase{"ByteOrderMarkOnly", kBom, true, false},
        CharsetCheckCase{"NoBreakSpaceAndSigns", "a\xC2\xA0\xC2\xA9\xE2\x82\xAC", true, false},
        CharsetCheckCase{"ControlU0001", "Caf\xC3\xA9 \x01", true, true},
        CharsetCheckCase{"DeleteU007F", "Caf\xC3\xA9 \x7F", true, true},
        CharsetCheckCase{"C1ControlU0085", "Caf\xC3\xA9 \xC2\x85", true, true},
        CharsetCheckCase{"C1ControlU009F", "x\xC2\x9F", true, true},
        CharsetCheckCase{"TabAndFormFeedPass", "\t\xC3\xA9\f", true, false},
        // Not UTF-8: read byte for byte as today.
        CharsetCheckCase{"AsciiOnly", "plain text", false, false},
        CharsetCheckCase{"Cp437Accents", "Caf\x82", false, true},
        CharsetCheckCase{"Cp437BoxLines", "\xDA\xC4\xC4\xBF", false, false},
        CharsetCheckCase{"InvalidUtf8", "Caf\xC3\xA9 \x80", false, true},
        CharsetCheckCase{"InvalidUtf8OfPassingBytes", "Caf\xC3\xA9 \xC0\xAF", false, false},
        CharsetCheckCase{"Surrogate", "\xED\xA0\x80", false, true}),
    test::CaseName());

// A bad character after the line's text (the next line) is not looked at in
// any reading: the second line of every case above holds a U+0001.
TEST(CharsetTextCheck, TwoHundredCodePointsAfterTheByteOrderMark) {
  // 199 accented letters take 398 bytes, so a check that counted bytes would stop long before the
  // control character behind them.
  std::string e199;
  for (int i = 0; i < 199; ++i) e199 += "\xC3\xA9";
  // The expected last cell is in converted form: é becomes 0x82 and the control U+0085 becomes
  // '?'. The byte order mark takes up no cell, so 199 letters after it still leave the 0x7F inside
  // the sample, and 200 push it out.
  const struct {
    const char* name;
    std::string line;
    bool refused;
    uint8_t lastChar;
  } cases[] = {
      {"control as cell 200", e199 + "\xC2\x85", true, '?'},
      {"control as cell 201", e199 + "\xC3\xA9\xC2\x85", false, 0x82},
      {"mark not counted", kBom + std::string(199, 'a') + "\x7F", true, 0x7F},
      {"mark not counted, 201", kBom + std::string(200, 'a') + "\x7F", false, 'a'},
      {"short line: spaces", "\xE2\x80\xA6", false, ' '},
  };
  for (const auto& c : cases) {
    Rig rig;
    OpenFile(rig, c.line + "\r\n\x01\r\n");
    // None of the cases expects 'q', so an unchanged LastChar would show.
    rig.ctx->Carry.LastChar = 'q';
    ApplyIntake(*rig.ctx, TextCheck(*rig.ctx));
    ASSERT_EQ(rig.ctx->WorkingSettings().Encoding, TextEncoding::Utf8) << c.name;
    EXPECT_EQ(rig.ctx->StepCode, c.refused ? StepCodes::BackUp : StepCodes::GoOn) << c.name;
    EXPECT_EQ(rig.ctx->Carry.LastChar, c.lastChar) << c.name;
  }
}

TEST(CharsetTextCheck, Utf8SettingReadsEveryFileAsUtf8) {
  for (const std::string& line : {std::string("Caf\x82 \xC0\xAF"), std::string("plain")}) {
    Rig rig;
    rig.ctx->Charset = CharsetSetting::Utf8;
    OpenFile(rig, line + "\r\n");
    ApplyIntake(*rig.ctx, TextCheck(*rig.ctx));
    EXPECT_EQ(rig.ctx->WorkingSettings().Encoding, TextEncoding::Utf8);
    EXPECT_EQ(rig.ctx->StepCode, StepCodes::GoOn) << "bad bytes print as ? and pass";
    ApplyIntake(*rig.ctx, SurveyFile(*rig.ctx));
    std::string read;
    // The survey has read to the end, so the file is reset before its first line is read back as
    // the print would get it.
    ASSERT_EQ(rig.ctx->CurrentJob.CurrentText.Reset(*rig.platform), IoCodes::Ok);
    rig.ctx->CurrentJob.CurrentText.ReadLine(read, 250);
    EXPECT_EQ(read, line == "plain" ? "plain" : "Caf? ??");
  }
}

// The file line: "UTF-8" at columns 72 to 76 in the name's colours, while the
// name leaves room for it.
TEST(CharsetTextCheck, FileLineShowsUtf8BesideAShortName) {
  for (bool color : {true, false}) {
    Rig rig(RigOptions{.color = color});
    OpenFile(rig, "Caf\xC3\xA9\r\n");
    // The room for the mark is judged by this name, which OpenFile does not set.
    rig.ctx->CurrentJob.CurrentFileName = "C:\\F.TXT";
    ApplyIntake(*rig.ctx, TextCheck(*rig.ctx));
    // The spaces in columns 71 and 77 are part of the check, so the mark must stand clear on both
    // sides.
    EXPECT_EQ(rig.Row(13, 71, 7), " UTF-8 ");
    for (int col = 72; col <= 76; ++col) EXPECT_EQ(rig.AttrAt(13, col), color ? 0x1E : 0x0F);
  }
  // A name of 60 characters is the longest that still leaves room for the mark.
  const struct {
    size_t nameLength;
    bool shown;
  } names[] = {{60, true}, {61, false}, {65, false}};
  for (const auto& n : names) {
    Rig rig;
    OpenFile(rig, "Caf\xC3\xA9\r\n");
    // "C:\" makes up three of the characters, and the rest is filled with N.
    rig.ctx->CurrentJob.CurrentFileName = "C:\\" + std::string(n.nameLength - 3, 'N');
    ApplyIntake(*rig.ctx, TextCheck(*rig.ctx));
    EXPECT_EQ(rig.Row(13, 72, 5) == "UTF-8", n.shown) << n.nameLength;
  }
  {
    Rig rig;  // a refused UTF-8 file and a code page 437 file are not marked
    // Valid UTF-8 with a control character: the encoding is recognised but the file is refused, so
    // the slot stays empty.
    OpenFile(rig, "Caf\xC3\xA9\x01\r\n");
    ApplyIntake(*rig.ctx, TextCheck(*rig.ctx));
    EXPECT_EQ(rig.Row(13, 72, 5), "     ");
    OpenFile(rig, "plain\r\n");
    ApplyIntake(*rig.ctx, TextCheck(*rig.ctx));
    EXPECT_EQ(rig.Row(13, 72, 5), "     ");
  }
}

// The survey measures the converted text: é one column, … three, a
// combining accent none, and the 250-character cut in converted bytes.
TEST(CharsetSurvey, WidthsCountCodePage437Bytes) {
  // 78 letters are 156 bytes, and 260 are 520, so widths counted in bytes would fail both the mash
  // limit and the total.
  std::string e78, e250;
  for (int i = 0; i < 78; ++i) e78 += "\xC3\xA9";
  for (int i = 0; i < 260; ++i) e250 += "\xC3\xA9";
  // In the first case the dash is one column and the line comes to 12. The combining accents add
  // nothing, so both lines of that case are 1 wide and the first keeps the number. 260 letters and
  // a tab reach the next stop at 264.
  const struct {
    const char* name;
    std::string bytes;
    int64_t lines, longest, number;
    const char* mashField;
  } cases[] = {
      {"accents and dashes", kBom + "Caf\xC3\xA9 \xE2\x80\x94 na\xC3\xAFve\r\nab\r\n", 2, 12, 1,
       "No "},
      {"ellipsis is three", "x\r\n\xE2\x80\xA6\xE2\x80\xA6\r\n", 2, 6, 2, "No "},
      {"combining accent is none", "e\xCC\x81\xCC\x81\r\n\xC3\xA9\r\n", 2, 1, 1, "No "},
      {"78 accented letters keep mash", e78 + "\r\n", 1, 78, 1, "No "},
      {"measured whole in converted bytes", e250 + "\t\r\n", 1, 264, 1, "N/A"},
      {"tab after a letter", "\xC3\xA9\t\xC3\xA9\r\n", 1, 9, 1, "No "},
      {"form feed between accents", "\xC3\xA9\xC3\xA9\f\xC3\xA9\r\n", 1, 2, 1, "No "},
  };
  for (const auto& c : cases) {
    Rig rig;
    OpenFile(rig, c.bytes);
    // The check settles the encoding by which the survey then measures, so it has to run first.
    ApplyIntake(*rig.ctx, TextCheck(*rig.ctx));
    ASSERT_EQ(rig.ctx->StepCode, StepCodes::GoOn) << c.name;
    ASSERT_EQ(rig.ctx->WorkingSettings().Encoding, TextEncoding::Utf8) << c.name;
    ApplyIntake(*rig.ctx, SurveyFile(*rig.ctx));
    EXPECT_EQ(rig.ctx->SurveyLines, c.lines) << c.name;
    EXPECT_EQ(rig.ctx->LongestLine, c.longest) << c.name;
    EXPECT_EQ(rig.ctx->LongestLineNumber, c.number) << c.name;
    EXPECT_EQ(rig.Row(16, 17, 3), c.mashField) << c.name;
  }
}

// A file whose first block is plain ASCII is chosen as the survey reads it:
// the widths, the slot, the file line and the next reading follow the
// choice, made on the whole file.
TEST(CharsetSurvey, AFileOfAsciiInItsFirstBlockIsChosenWhileSurveyed) {
  std::string ascii;
  while (ascii.size() < 70000) ascii += "abc\r\n";
  std::string e10;
  for (int i = 0; i < 10; ++i) e10 += "\xC3\xA9";
  // The ten accented letters measure 10 once the file is taken as UTF-8. The stray 0x80 makes the
  // whole file Cp437, and the same letters then count as 20 bytes plus that one, 21.
  const struct {
    const char* name;
    std::string tail;
    bool utf8;
    int64_t longest;
    std::string lastLine;  // as the print reads it
  } cases[] = {
      {"UTF-8 later", e10 + "\r\n", true, 10, std::string(10, '\x82')},
      {"not UTF-8 later", e10 + "\x80\r\n", false, 21, e10 + "\x80"},
      {"ASCII throughout", "0123456789\r\n", false, 10, "0123456789"},
  };
  for (const auto& c : cases) {
    Rig rig;
    OpenFile(rig, ascii + c.tail);
    rig.ctx->CurrentJob.CurrentFileName = "C:\\F.TXT";
    ApplyIntake(*rig.ctx, TextCheck(*rig.ctx));
    ASSERT_EQ(rig.ctx->StepCode, StepCodes::GoOn) << c.name;
    // The check has seen nothing but ASCII so far, so the file line must not carry the mark yet.
    // It appears after the survey.
    EXPECT_EQ(rig.Row(13, 72, 5), "     ") << c.name << ": not known yet";
    ApplyIntake(*rig.ctx, SurveyFile(*rig.ctx));
    const TextEncoding expected = c.utf8 ? TextEncoding::Utf8 : TextEncoding::Cp437;
    EXPECT_EQ(rig.ctx->WorkingSettings().Encoding, expected) << c.name;
    // The choice must reach the job as well as the working settings.
    EXPECT_EQ(rig.ctx->CurrentJob.Encoding, expected) << c.name;
    EXPECT_EQ(rig.Row(13, 72, 5), c.utf8 ? "UTF-8" : "     ") << c.name;
    EXPECT_EQ(rig.ctx->SurveyLines, 14001) << c.name;
    EXPECT_EQ(rig.ctx->LongestLine, c.longest) << c.name;
    EXPECT_EQ(rig.ctx->LongestLineNumber, 14001) << c.name;
    TextInput& text = rig.ctx->CurrentJob.CurrentText;
    // Reading again from the start shows that the choice also holds for the next pass: é arrives
    // as the single byte 0x82 in the UTF-8 file and as its two original bytes in the other.
    ASSERT_EQ(text.Reset(*rig.platform), IoCodes::Ok);
    std::string line;
    for (int i = 0; i < 14001; ++i) text.ReadLine(line, 250);
    EXPECT_EQ(line, c.lastLine) << c.name;
  }
}

// What the terminal shows while the file is read: the message, presented
// before the reading (the results in the grid were never presented).
TEST(SurveyResults, ReadingFileIsSeenWhileTheFileIsRead) {
  Rig rig;
  OpenFile(rig, "x\r\n");
  ApplyIntake(*rig.ctx, SurveyFile(*rig.ctx));
  // The presented grid is what was last sent to the terminal, while rig.Row reads the grid as it
  // stands now. The results are already in the second but not in the first.
  const ScreenGrid& seen = rig.backend.PresentedGrid();
  std::string row10;
  for (int col = 1; col <= kScreenColumns; ++col)
    row10.push_back(static_cast<char>(seen.at(10, col).ch));
  // substr counts from 0 and the screen from 1, so offset 34 is column 35, the cell whose
  // attribute is checked next.
  EXPECT_EQ(row10.substr(34, 12), "Reading file");
  EXPECT_EQ(seen.at(10, 35).attr, 0x1E);
  EXPECT_EQ(row10.find("Longest"), std::string::npos);
  EXPECT_NE(rig.Row(10).find("Longest"), std::string::npos);
}

}  // namespace
}  // namespace quillet
