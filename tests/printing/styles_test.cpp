// Print styles: the sequences byte for byte, the style table, the set-ups
// sent per family and switch, and the line-width check.
#include "printing/styles.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_name.h"
#include "support/rig.h"

namespace quillet {
namespace {

using test::PrintTo;

using test::Rig;

// Turns printer bytes into upper-case hex pairs with one space between them, so a failed
// comparison shows control codes in a readable form. The bytes 1B 40 give "1B 40" and no bytes
// give an empty string.
std::string Hex(std::string_view bytes) {
  std::string out;
  // Room for two digits, the space and the terminating zero that snprintf adds.
  char buf[4];
  // The unsigned type matters: a plain char may be signed, and a byte of 80 or above would then be
  // widened to a negative int and print as FFFFFF.. instead of two digits.
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02X ", c);
    out += buf;
  }
  // Drops the space after the last pair. The check is needed because pop_back on an empty string
  // is undefined, and the cases with printer modes off do pass no bytes.
  if (!out.empty()) out.pop_back();
  return out;
}

TEST(PrinterSequencesTest, EveryByteOfBothFamilies) {
  struct Case {
    const char* name;
    // A view carries its own length, so the zero bytes inside or at the end of a sequence are
    // compared too; a plain C string would stop at the first one.
    std::string_view seq;
    const char* hex;
  };
  const Case cases[] = {
      {"EpsonMash", EpsonMash, "1B 33 12 0F 1B 4D 1B 53 00"},
      {"Escp2Mash", Escp2Mash, "1B 33 0F 0F 1B 4D 1B 53 00"},
      {"Epson12Nlq", Epson12Nlq, "1B 4D 1B 78 01"},
      {"Epson12Draft", Epson12Draft, "1B 4D 1B 78 00"},
      {"EpsonCondensed", EpsonCondensed, "1B 0F"},
      {"EpsonReset", EpsonReset, "1B 40"},
      {"Epson10Nlq", Epson10Nlq, "1B 40 1B 78 01"},
      {"Epson10Draft", Epson10Draft, "1B 40 1B 78 00"},
      {"ToshibaMash", ToshibaMash, "1B 7E 4C 30 33 30 31 32 1B 7E 53 30 31 31 1B 45 31 30 1B 5B"},
      {"ToshibaReset", ToshibaReset, "1B 1A 49"},
      {"Toshiba10Nlq", Toshiba10Nlq, "1B 2A 32 1B 45 31 32"},
      {"Toshiba10Draft", Toshiba10Draft, "1B 2A 30 1B 45 31 32"},
      {"Toshiba12Nlq", Toshiba12Nlq, "1B 2A 31 1B 45 31 30"},
      {"Toshiba12Draft", Toshiba12Draft, "1B 2A 30 1B 45 31 30"},
      {"ToshibaCondensed", ToshibaCondensed, "1B 45 31 32 1B 5B"},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(c.seq), c.hex) << c.name;
}

TEST(StyleTableTest, WidthsFooterColumnsAndNames) {
  struct Row {
    char code;
    const char* job;
    int width, footer;
  };
  const Row rows[] = {
      {'0', "Default", 80, 39},    {'1', "12 NLQ", 96, 46}, {'2', "12 draft", 96, 46},
      {'3', "Condensed", 137, 65}, {'4', "10 NLQ", 80, 39}, {'5', "10 draft", 80, 39},
  };
  for (const Row& r : rows) {
    const StyleInfo* s = FindStyle(r.code);
    // ASSERT rather than EXPECT: the lines below dereference the pointer, so the test must stop
    // here when a style has no row.
    ASSERT_NE(s, nullptr) << r.code;
    EXPECT_EQ(s->code, r.code);
    EXPECT_STREQ(s->jobName, r.job);
    EXPECT_EQ(s->maxWidth, r.width);
    EXPECT_EQ(s->footerColumn, r.footer);
  }
  // '/' and '6' are the characters just before and just after the valid range '0' to '5'. The code
  // is printed as an int because the zero character would not show in a message.
  for (char bad : {'6', '/', 'A', '\0'}) EXPECT_EQ(FindStyle(bad), nullptr) << int(bad);
}

TEST(StyleSequenceTest, EachStyleInEachFamily) {
  Rig rig;
  auto& ctx = *rig.ctx;
  // The index in both arrays is the style's digit, so the order must stay that of the codes: 12
  // pitch stands before 10 pitch, and style '0' is the plain reset.
  const std::string_view epson[] = {EpsonReset,     Epson12Nlq, Epson12Draft,
                                    EpsonCondensed, Epson10Nlq, Epson10Draft};
  const std::string_view toshiba[] = {ToshibaReset,     Toshiba12Nlq, Toshiba12Draft,
                                      ToshibaCondensed, Toshiba10Nlq, Toshiba10Draft};
  for (int i = 0; i < 6; ++i) {
    ctx.ToshibaMode = false;
    EXPECT_EQ(StyleSequence(ctx, static_cast<char>('0' + i)), epson[i]) << i;
    ctx.ToshibaMode = true;
    EXPECT_EQ(StyleSequence(ctx, static_cast<char>('0' + i)), toshiba[i]) << i;
  }
  // Relies on the loop's last pass having left ToshibaMode on.
  EXPECT_EQ(FamilyReset(ctx), ToshibaReset);
  EXPECT_EQ(FamilyMash(ctx), ToshibaMash);
  ctx.ToshibaMode = false;
  EXPECT_EQ(FamilyReset(ctx), EpsonReset);
  EXPECT_EQ(FamilyMash(ctx), EpsonMash);
  // The mash set-up and reset do not depend on the S switch.
  ctx.PrinterModesEnabled = false;
  EXPECT_EQ(FamilyReset(ctx), EpsonReset);
  EXPECT_EQ(FamilyMash(ctx), EpsonMash);
}

// One row of the table below: the switches, the style and the bytes expected from each of the two
// calls. Rows that leave out setUp get a default one, which adds no form length and no character
// table to the output.
struct SendCase {
  const char* name;
  bool toshiba, modes;
  char style;
  const char* styleHex;  // what SendStyle sends
  const char* endHex;    // what SendJobEnd sends
  PrinterSetUp setUp{};  // QUILLET_FORM, QUILLET_CHARTABLE
};

class SendStyleTest : public testing::TestWithParam<SendCase> {};

// SetUp has to be in place before the first send, since its form length and table go out with the
// resets. The captured bytes are cleared between the two calls, so endHex holds only what the job
// end sends.
TEST_P(SendStyleTest, ResetThenStyleOrNothing) {
  const SendCase& c = GetParam();
  Rig rig;
  rig.ctx->ToshibaMode = c.toshiba;
  rig.ctx->PrinterModesEnabled = c.modes;
  rig.ctx->SetUp = c.setUp;
  SendStyle(*rig.ctx, c.style);
  EXPECT_EQ(Hex(rig.Printed()), c.styleHex);
  rig.printer->bytes.clear();
  SendJobEnd(*rig.ctx);
  EXPECT_EQ(Hex(rig.Printed()), c.endHex);
}

// Style '0' shows its reset twice because SendStyle sends a reset first and the style's own
// sequence is that same reset. Style '4' also contains a reset, so an 11 inch form (1B 43 00 0B)
// goes out twice, the second time after the whole sequence; style '2' contains none, so its form
// goes out once. A length in lines has no 00 before it: 51 lines are 1B 43 33.
INSTANTIATE_TEST_SUITE_P(
    Table, SendStyleTest,
    testing::Values(SendCase{"EpsonDefault", false, true, '0', "1B 40 1B 40", "1B 40"},
                    SendCase{"EpsonTenNlq", false, true, '4', "1B 40 1B 40 1B 78 01", "1B 40"},
                    SendCase{"EpsonCondensed", false, true, '3', "1B 40 1B 0F", "1B 40"},
                    SendCase{"ToshibaDefault", true, true, '0', "1B 1A 49 1B 1A 49", "1B 1A 49"},
                    SendCase{"ToshibaTwelveDraft", true, true, '2', "1B 1A 49 1B 2A 30 1B 45 31 30",
                             "1B 1A 49"},
                    SendCase{"SSwitch", false, false, '4', "", ""},
                    // A reset brings back the printer's own form length and
                    // table: the program's follow every one, in a style's
                    // sequence too.
                    SendCase{"ElevenInchFormAfterEachReset", false, true, '4',
                             "1B 40 1B 43 00 0B 1B 40 1B 78 01 1B 43 00 0B", "1B 40 1B 43 00 0B",
                             PrinterSetUp{FormLength{11, 0}, false}},
                    SendCase{"FormInLinesAfterEachReset", false, true, '0',
                             "1B 40 1B 43 33 1B 40 1B 43 33", "1B 40 1B 43 33",
                             PrinterSetUp{FormLength{0, 51}, false}},
                    SendCase{"TwelveDraftKeepsTheFormOfItsReset", false, true, '2',
                             "1B 40 1B 43 00 0C 1B 4D 1B 78 00", "1B 40 1B 43 00 0C",
                             PrinterSetUp{FormLength{12, 0}, false}},
                    SendCase{"CharacterTableAfterEachReset", false, true, '3',
                             "1B 40 1B 74 01 1B 36 1B 52 00 1B 0F", "1B 40 1B 74 01 1B 36 1B 52 00",
                             PrinterSetUp{FormLength{}, true}},
                    SendCase{"FormThenTable", false, true, '0',
                             "1B 40 1B 43 00 0C 1B 74 01 1B 36 1B 52 00 1B 40 1B 43 00 0C 1B 74 01 "
                             "1B 36 1B 52 00",
                             "1B 40 1B 43 00 0C 1B 74 01 1B 36 1B 52 00",
                             PrinterSetUp{FormLength{12, 0}, true}}),
    test::CaseName());

// Both sequences begin with 1B 40, so a retry of the failed one would show as an extra 1B 40 in
// front of the expected bytes.
TEST(SendSequenceTest, FailedWriteIsDroppedAndTheNextGoesOut) {
  Rig rig;
  rig.printer->writeResults = {IoCodes::OtherFault};
  SendSequence(*rig.ctx, EpsonReset);
  rig.Printed();
  SendSequence(*rig.ctx, Epson10Nlq);
  EXPECT_EQ(Hex(rig.Printed()), "1B 40 1B 78 01");
}

// The rows carry no name, so the suite uses the default numbered test names and PrintTo describes
// the row.
struct WidthCase {
  char style;
  int pad, tab;
  std::string line;
  bool tooWide;
};

// GoogleTest finds this by argument-dependent lookup and uses it in place of a raw byte dump. The
// number is the length of the whole line, even when the label says tabs: "abc" and ten tabs print
// as 13 tabs.
void PrintTo(const WidthCase& c, std::ostream* os) {
  *os << "style " << c.style << " pad " << c.pad << " tab " << c.tab << ", " << c.line.size()
      << (c.line.find('\t') != std::string::npos ? " tabs" : " characters");
}

class CheckLineWidthTest : public testing::TestWithParam<WidthCase> {};

TEST_P(CheckLineWidthTest, WidthAgainstTheStylesMaximum) {
  const WidthCase& c = GetParam();
  Rig rig;
  auto& job = rig.ctx->CurrentJob;
  job.Style = c.style;
  job.PadSize = c.pad;
  job.TabSize = c.tab;
  job.LineBuffer = c.line;
  job.LineTooWide = !c.tooWide;  // the check must set it either way
  CheckLineWidth(*rig.ctx);
  EXPECT_EQ(job.LineTooWide, c.tooWide);
}

// With tab 8, a pad of 2 puts the first tab at column 8 and the tenth at 80; an eleventh reaches
// 88, too wide for style '0' but within the 96 of style '1'. With tab 4, "abc" and 19 tabs make 3
// + 76 = 79, and two form feeds raise that to 81.
INSTANTIATE_TEST_SUITE_P(Table, CheckLineWidthTest,
                         testing::Values(WidthCase{'0', 0, 8, std::string(80, 'x'), false},
                                         WidthCase{'0', 0, 8, std::string(81, 'x'), true},
                                         WidthCase{'0', 1, 8, std::string(80, 'x'), true},
                                         WidthCase{'3', 0, 8, std::string(137, 'x'), false},
                                         WidthCase{'3', 0, 8, std::string(138, 'x'), true},
                                         WidthCase{'1', 0, 8, std::string(96, 'x'), false},
                                         WidthCase{'2', 0, 8, std::string(97, 'x'), true},
                                         // Ten tabs of 8 after a pad of 2 reach the printer's
                                         // stop at column 80; one more letter wraps.
                                         WidthCase{'0', 2, 8, std::string(10, '\t'), false},
                                         WidthCase{'4', 2, 8, std::string(10, '\t') + "x", true},
                                         WidthCase{'5', 2, 8, "abc" + std::string(10, '\t'), false},
                                         WidthCase{'0', 2, 8, std::string(11, '\t'), true},
                                         WidthCase{'1', 2, 8, std::string(11, '\t'), false},
                                         // At any other size a tab counts its full size wherever
                                         // it stands; a form feed counts one.
                                         WidthCase{'0', 0, 4, "abc" + std::string(19, '\t'), false},
                                         WidthCase{'0', 0, 4, "abc\x0C\x0C" + std::string(19, '\t'),
                                                   true},
                                         // No row for the style: never too wide.
                                         WidthCase{'9', 0, 8, std::string(250, 'x'), false}));

// Both directions are tried: a long line must not set the flag and a short one must not clear it.
// A caller with printer modes off therefore sees whatever value the flag had before.
TEST(CheckLineWidthTest, SSwitchLeavesTheFlagAlone) {
  Rig rig;
  auto& job = rig.ctx->CurrentJob;
  rig.ctx->PrinterModesEnabled = false;
  job.LineBuffer = std::string(250, 'x');
  job.LineTooWide = false;
  CheckLineWidth(*rig.ctx);
  EXPECT_FALSE(job.LineTooWide);
  job.LineBuffer = "short";
  job.LineTooWide = true;
  CheckLineWidth(*rig.ctx);
  EXPECT_TRUE(job.LineTooWide);
}

}  // namespace
}  // namespace quillet
